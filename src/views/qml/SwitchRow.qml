import QtQuick
import Qor.Kit
import Qor.View
import Qor.Views

// A settings row whose switch is one flag of the settings; a tap on the row or the
// switch writes its negation, and only that flag.
ListItem {
    id: row
    property int field: SettingField.None
    readonly property alias setting: setting
    SettingField { id: setting; field: row.field }
    width: parent ? parent.width : implicitWidth
    kind: ListItem.Switch
    checkedValue: setting.value === true
    onSwitchToggled: (on) => setting.write(on)
}

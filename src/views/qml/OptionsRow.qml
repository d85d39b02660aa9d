import QtQuick
import Qor.Kit
import Qor.View
import Qor.Views

// A settings row that chooses one of an enumerated field's values in the kit's
// options dialog; a dismissed dialog changes nothing.
ListItem {
    id: row
    property int field: SettingField.None
    readonly property alias setting: setting
    SettingField { id: setting; field: row.field }
    width: parent ? parent.width : implicitWidth
    kind: ListItem.Options
    options: setting.choices()
    value: setting.value
    subtitle: setting.value !== undefined ? String(setting.value) : ""
    onValueChosen: (choice) => setting.write(choice)
}

import QtQuick
import Qor.Kit
import Qor.View
import Qor.Views

// A settings row that asks for one text of the settings in the kit's input dialog;
// what the dialog gives back replaces that field alone, a dismissed dialog nothing.
// `validator` is one of the rules of SettingRules.
ListItem {
    id: row
    property int field: SettingField.None
    readonly property alias setting: setting
    SettingField { id: setting; field: row.field }
    width: parent ? parent.width : implicitWidth
    kind: ListItem.Input
    value: setting.value
    subtitle: setting.value !== undefined ? String(setting.value) : ""
    onValueChosen: (text) => setting.write(text)
}

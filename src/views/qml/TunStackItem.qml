import QtQuick
import Qor.L10n
import Qor.View
import Qor.Views

// TUN's network stack, chosen in a dialog; a dismissed dialog keeps it.
OptionsRow {
    objectName: "tunStackItem"
    field: SettingField.TunStack
    title: L10n.t.stackMode
}

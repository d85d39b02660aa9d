import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.View
import Qor.Views

// The engine's global User-Agent: shown, or "Default" while none is set. The dialog's
// one option is the default, which clears the setting; a dismissed dialog keeps it.
ListItem {
    id: row
    objectName: "uaItem"
    SettingField { id: setting; field: SettingField.GlobalUa }
    width: parent ? parent.width : implicitWidth
    kind: ListItem.Options
    leadingIcon: "computer"
    title: L10n.t.userAgent
    subtitle: setting.value !== "" ? setting.value : L10n.t.defaultText
    options: [""]
    value: setting.value
    textOf: (o) => o === "" ? L10n.t.defaultText : String(o)
    onValueChosen: (choice) => setting.write(choice)
}

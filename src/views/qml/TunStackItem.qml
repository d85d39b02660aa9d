import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Views

// TUN's network stack, chosen in a dialog; a dismissed dialog keeps it.
ListItem {
    id: row
    objectName: "tunStackItem"
    NetworkSettings { id: settings }
    kind: ListItem.Options
    title: L10n.t.stackMode
    subtitle: settings.tunStack
    options: settings.tunStacks
    value: settings.tunStack
    onValueChosen: (value) => settings.tunStack = value
}

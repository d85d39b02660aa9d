import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Views

// The system proxy switch of the network settings.
ListItem {
    objectName: "systemProxyItem"
    NetworkSettings { id: settings }
    kind: ListItem.Switch
    title: L10n.t.systemProxy
    subtitle: L10n.t.systemProxyDesc
    checkedValue: settings.systemProxy
    onSwitchToggled: (value) => settings.systemProxy = value
}

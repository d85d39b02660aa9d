import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Views

// The TUN switch of the network settings; the engine takes it once authorised.
ListItem {
    objectName: "tunItem"
    NetworkSettings { id: settings }
    kind: ListItem.Switch
    title: L10n.t.tun
    subtitle: L10n.t.tunDesc
    checkedValue: settings.tun
    onSwitchToggled: (value) => settings.tun = value
}

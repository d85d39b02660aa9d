import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Views

// The mobile VPN service's switch; its title is the same word in every language.
ListItem {
    objectName: "vpnItem"
    NetworkSettings { id: settings }
    kind: ListItem.Switch
    title: "VPN"
    subtitle: L10n.t.vpnEnableDesc
    checkedValue: settings.vpnEnable
    onSwitchToggled: (value) => settings.vpnEnable = value
}

import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Views

// The HTTP proxy the mobile VPN service attaches.
ListItem {
    objectName: "vpnSystemProxyItem"
    NetworkSettings { id: settings }
    kind: ListItem.Switch
    title: L10n.t.systemProxy
    subtitle: L10n.t.systemProxyDesc
    checkedValue: settings.vpnSystemProxy
    onSwitchToggled: (value) => settings.vpnSystemProxy = value
}

import QtQuick
import Qor.L10n
import Qor.View
import Qor.Views

// The HTTP proxy the mobile VPN service attaches.
SwitchRow {
    objectName: "vpnSystemProxyItem"
    field: SettingField.VpnSystemProxy
    title: L10n.t.systemProxy
    subtitle: L10n.t.systemProxyDesc
}

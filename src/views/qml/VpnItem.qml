import QtQuick
import Qor.L10n
import Qor.View
import Qor.Views

// The mobile VPN service's switch; its title is the same word in every language.
SwitchRow {
    objectName: "vpnItem"
    field: SettingField.VpnEnable
    title: L10n.t.vpn
    subtitle: L10n.t.vpnEnableDesc
}

import QtQuick
import Qor.Kit
import Qor.L10n

// The mobile VPN options of the dashboard's VPN card; titled the same in every language.
AdaptiveSheetScaffold {
    objectName: "vpnOptionsSheet"
    title: L10n.t.vpn
    ListSection {
        width: parent ? parent.width : implicitWidth
        VpnItem { width: parent ? parent.width : implicitWidth }
        VpnSystemProxyItem { width: parent ? parent.width : implicitWidth }
        TunStackItem { width: parent ? parent.width : implicitWidth }
    }
}

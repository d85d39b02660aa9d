import QtQuick
import Qor.Kit
import Qor.L10n

// The network settings: how the application attaches itself to the computer (system
// proxy, its guard and bypass list) and the engine's TUN mode.
SettingsPage {
    objectName: "networkSettingsPage"
    title: L10n.t.network
    ListSection {
        width: parent ? parent.width : implicitWidth
        title: L10n.t.system
        isFirst: true
        SystemProxyItem {}
        ProxyGuardItem {}
        ProxyGuardIntervalItem {}
        BypassDomainItem {}
    }
    ListSection {
        width: parent ? parent.width : implicitWidth
        title: L10n.t.options
        TunItem {}
        AutoSetSystemDnsItem {}
        TunStackItem {}
    }
}

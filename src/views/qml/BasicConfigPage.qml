import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.View
import Qor.Views

// The general engine settings laid over every profile, the test URL and the system
// DNS flag; the first row leads to the excluded Wi-Fi networks, the port row to the
// port dialog.
SettingsPage {
    id: page
    objectName: "basicConfigPage"
    title: L10n.t.basicConfig
    ListItem {
        id: onDemand
        objectName: "onDemandItem"
        width: parent ? parent.width : implicitWidth
        title: L10n.t.onDemand
        subtitle: L10n.t.onDemandDesc
        leadingIcon: "wifi"
        onClicked: AppContext.open(onDemand, Pages.ExcludedWifi)
    }
    UaItem {}
    InputRow {
        id: keepAlive
        objectName: "keepAliveItem"
        field: SettingField.KeepAliveInterval
        leadingIcon: "timer"
        title: L10n.t.keepAliveIntervalDesc
        subtitle: keepAlive.setting.value !== undefined ? L10n.t.valueWithUnit(String(keepAlive.setting.value), L10n.t.seconds) : ""
        suffixText: L10n.t.seconds
        resetValue: "30"
        validator: (text) => SettingRules.checkKeepAlive(text)
    }
    TestUrlItem {}
    PortItem {}
    HostsItem {}
    SwitchRow { objectName: "ipv6Item"; field: SettingField.Ipv6; leadingIcon: "opacity"; title: "IPv6"; subtitle: L10n.t.ipv6Desc }
    SwitchRow {
        objectName: "allowLanItem"
        field: SettingField.AllowLan
        leadingIcon: "hub"
        title: L10n.t.allowLan
        subtitle: L10n.t.allowLanDesc
    }
    SwitchRow {
        objectName: "unifiedDelayItem"
        field: SettingField.UnifiedDelay
        leadingIcon: "compress"
        title: L10n.t.unifiedDelay
        subtitle: L10n.t.unifiedDelayDesc
    }
    SwitchRow {
        objectName: "appendSystemDnsItem"
        field: SettingField.AppendSystemDns
        leadingIcon: "dns"
        title: L10n.t.appendSystemDns
        subtitle: L10n.t.appendSystemDnsTip
    }
    SwitchRow {
        objectName: "findProcessItem"
        field: SettingField.FindProcess
        leadingIcon: "polymer"
        title: L10n.t.findProcessMode
        subtitle: L10n.t.findProcessModeDesc
    }
    SwitchRow {
        objectName: "tcpConcurrentItem"
        field: SettingField.TcpConcurrent
        leadingIcon: "swap_horiz"
        title: L10n.t.tcpConcurrent
        subtitle: L10n.t.tcpConcurrentDesc
    }
    SwitchRow {
        objectName: "geodataLoaderItem"
        field: SettingField.GeodataLowMemory
        leadingIcon: "memory"
        title: L10n.t.geodataLoader
        subtitle: L10n.t.geodataLoaderDesc
    }
}

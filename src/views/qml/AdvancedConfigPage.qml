import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.View

// Four entries, each opening its own page: network, DNS, the global added rules and
// the override scripts.
SettingsPage {
    id: page
    objectName: "advancedConfigPage"
    title: L10n.t.advancedConfig
    component Entry: ListItem {
        id: entry
        property int target
        property var props: ({})
        width: parent ? parent.width : implicitWidth
        onClicked: AppContext.open(entry, entry.target, entry.props)
    }
    Entry {
        objectName: "networkEntry"
        title: L10n.t.network
        subtitle: L10n.t.networkDesc
        leadingIcon: "vpn_key"
        target: Pages.NetworkSettings
    }
    Entry {
        objectName: "dnsEntry"
        title: L10n.t.dns
        subtitle: L10n.t.dnsDesc
        leadingIcon: "dns"
        target: Pages.DnsSettings
    }
    Entry {
        objectName: "addedRulesEntry"
        title: L10n.t.addedRules
        subtitle: L10n.t.controlGlobalAddedRules
        leadingIcon: "rule"
        target: Pages.AddedRules
    }
    Entry {
        objectName: "scriptsEntry"
        title: L10n.t.script
        subtitle: L10n.t.overrideScript
        leadingIcon: "code"
        target: Pages.OverrideScripts
    }
}

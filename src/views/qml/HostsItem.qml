import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.View
import Qor.Views

// The engine's hosts, on the kit's map page. While the DNS override uses the hosts
// (both switches on) the page shows them masked and read-only, and what it gives back
// is dropped.
ListItem {
    id: row
    objectName: "hostsItem"
    SettingField { id: hosts; field: SettingField.Hosts }
    SettingField { id: useHosts; field: SettingField.DnsUseHosts }
    SettingField { id: overrideDns; field: SettingField.OverrideDns }
    readonly property bool masked: useHosts.value === true && overrideDns.value === true
    width: parent ? parent.width : implicitWidth
    kind: ListItem.Open
    leadingIcon: "list"
    title: L10n.t.hosts
    subtitle: L10n.t.hostsDesc
    pageProps: ({ hosts: hosts, masked: row.masked, title: L10n.t.hosts, mapMode: true, readOnly: row.masked })
    page: Component {
        ListInputPage {
            id: hostsPage
            required property SettingField hosts
            required property bool masked
            // Masked entries: the asterisks of the names spaced out, the addresses
            // in the outline colour.
            keyFont: masked ? Qt.font({ family: Theme.bodyLarge.family, pixelSize: Theme.bodyLarge.pixelSize,
                                        weight: Theme.bodyLarge.weight, letterSpacing: 0.5 })
                            : Theme.bodyLarge
            valueColor: masked ? Theme.colors.outline : Theme.colors.onSurfaceVariant
            Component.onCompleted: {
                const pairs = hostsPage.hosts.value
                hostsPage.model.setPairList(hostsPage.masked
                    ? pairs.map((p) => ({ key: SettingRules.maskDomain(p.key), value: SettingRules.maskIp(p.value) }))
                    : pairs)
            }
            onDone: (result) => { if (!hostsPage.masked) hostsPage.hosts.write(result) }
        }
    }
}

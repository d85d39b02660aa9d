import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.View
import Qor.Views

// The DNS section laid over every profile: the override switch alone, then the
// resolver's options and its fallback filter. Every row writes its one field; the
// engine takes them at the next apply of the profile. The one action puts the default
// section back (after a confirmation), keeping the override switch.
SettingsPage {
    id: page
    objectName: "dnsSettingsPage"
    title: L10n.t.dns
    DnsReset { id: dnsReset }
    function confirmReset() {
        const nav = KitRoute.navigatorOf(page) as Navigator
        if (nav)
            nav.showDialog(resetConfirm, {}, true, (yes) => { if (yes === true) dnsReset.reset() })
    }
    Component {
        id: resetConfirm
        MessageDialog { title: L10n.t.reset; message: L10n.t.resetTip }
    }
    actions: [
        IconButton {
            objectName: "dnsResetButton"
            iconName: "replay"
            text: L10n.t.reset
            onClicked: page.confirmReset()
        }
    ]

    SwitchRow {
        objectName: "overrideDnsItem"
        field: SettingField.OverrideDns
        title: L10n.t.overrideDns
        subtitle: L10n.t.overrideDnsDesc
    }
    ListSection {
        width: parent ? parent.width : implicitWidth
        title: L10n.t.options
        SwitchRow {
            objectName: "dnsStatusItem"
            field: SettingField.DnsEnable
            title: L10n.t.status
            subtitle: L10n.t.statusDesc
        }
        InputRow {
            objectName: "dnsListenItem"
            field: SettingField.DnsListen
            title: L10n.t.listen
            maxLength: SettingRules.dnsListenMaxLength
            validator: (text) => SettingRules.checkRequired(text, L10n.t.listen)
        }
        SwitchRow { objectName: "dnsUseHostsItem"; field: SettingField.DnsUseHosts; title: L10n.t.useHosts }
        SwitchRow { objectName: "dnsUseSystemHostsItem"; field: SettingField.DnsUseSystemHosts; title: L10n.t.useSystemHosts }
        SwitchRow { objectName: "dnsIpv6Item"; field: SettingField.DnsIpv6; title: "IPv6" }
        SwitchRow {
            objectName: "dnsRespectRulesItem"
            field: SettingField.DnsRespectRules
            title: L10n.t.respectRules
            subtitle: L10n.t.respectRulesDesc
        }
        SwitchRow {
            objectName: "dnsPreferH3Item"
            field: SettingField.DnsPreferH3
            title: L10n.t.preferH3
            subtitle: L10n.t.preferH3Desc
        }
        OptionsRow { objectName: "dnsModeItem"; field: SettingField.DnsMode; title: L10n.t.dnsMode }
        InputRow {
            objectName: "fakeIpRangeItem"
            field: SettingField.DnsFakeIpRange
            title: L10n.t.fakeipRange
            maxLength: SettingRules.fakeIpRangeMaxLength
            validator: (text) => SettingRules.checkRequired(text, L10n.t.fakeipRange)
        }
        ListRow { objectName: "fakeIpFilterItem"; field: SettingField.DnsFakeIpFilter; title: L10n.t.fakeipFilter; entryMaxLength: 512 }
        ListRow {
            objectName: "defaultNameserverItem"
            field: SettingField.DnsDefaultNameserver
            title: L10n.t.defaultNameserver
            subtitle: L10n.t.defaultNameserverDesc
        }
        ListRow {
            objectName: "nameserverPolicyItem"
            field: SettingField.DnsNameserverPolicy
            title: L10n.t.nameserverPolicy
            subtitle: L10n.t.nameserverPolicyDesc
            mapMode: true
            entryMaxLength: 512
        }
        ListRow {
            objectName: "nameserverItem"
            field: SettingField.DnsNameserver
            title: L10n.t.nameserver
            subtitle: L10n.t.nameserverDesc
        }
        ListRow { objectName: "fallbackItem"; field: SettingField.DnsFallback; title: L10n.t.fallback; subtitle: L10n.t.fallbackDesc }
        ListRow {
            objectName: "proxyServerNameserverItem"
            field: SettingField.DnsProxyServerNameserver
            title: L10n.t.proxyNameserver
            subtitle: L10n.t.proxyNameserverDesc
        }
    }
    ListSection {
        width: parent ? parent.width : implicitWidth
        title: L10n.t.fallbackFilter
        SwitchRow { objectName: "geoipItem"; field: SettingField.FallbackGeoip; title: "Geoip" }
        InputRow {
            objectName: "geoipCodeItem"
            field: SettingField.FallbackGeoipCode
            title: L10n.t.geoipCode
            maxLength: SettingRules.geoipCodeMaxLength
            validator: (text) => SettingRules.checkRequired(text, L10n.t.geoipCode)
        }
        ListRow { objectName: "geositeItem"; field: SettingField.FallbackGeosite; title: "Geosite"; entryMaxLength: 128 }
        ListRow { objectName: "ipcidrItem"; field: SettingField.FallbackIpcidr; title: L10n.t.ipcidr; entryMaxLength: 64 }
        ListRow { objectName: "domainItem"; field: SettingField.FallbackDomain; title: L10n.t.domain; entryMaxLength: 512 }
    }
}

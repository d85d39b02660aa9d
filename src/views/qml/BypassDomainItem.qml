import QtQuick
import Qor.L10n
import Qor.View
import Qor.Views

// The domains the system proxy leaves alone, edited on the kit's list page; the
// list the page hands back on leaving replaces the setting.
ListRow {
    objectName: "bypassDomainItem"
    field: SettingField.BypassDomain
    title: L10n.t.bypassDomain
    subtitle: L10n.t.bypassDomainDesc
    entryMaxLength: SettingRules.bypassEntryMaxLength
}

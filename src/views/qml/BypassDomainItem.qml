import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Views

// The domains the system proxy leaves alone, edited on the kit's list page; the
// list the page hands back on leaving replaces the setting.
ListItem {
    id: row
    objectName: "bypassDomainItem"
    NetworkSettings { id: settings }
    kind: ListItem.Open
    title: L10n.t.bypassDomain
    subtitle: L10n.t.bypassDomainDesc
    pageProps: ({ settings: settings })
    page: Component {
        ListInputPage {
            id: listPage
            required property NetworkSettings settings
            title: L10n.t.bypassDomain
            keyMaxLength: 512
            Component.onCompleted: listPage.model.setList(listPage.settings.bypassDomain)
            onDone: (result) => listPage.settings.bypassDomain = result
        }
    }
}

import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.View

// The newest notice offered once a day: its title and its text; a tap outside closes it.
CommonDialog {
    id: dialog
    objectName: "noticeOfferDialog"
    property string content
    RichHtmlView {
        content: dialog.content
        maxWidth: dialog.contentWidth
        onLinkTap: (link) => AppContext.links.open(link)
    }
    actions: [
        KitButton {
            kind: KitButton.Text
            text: L10n.t.confirm
            onClicked: KitRoute.close(dialog, true)
        }
    ]
}

import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Account

// The account page's support menu: a header and one row per entry the model lists
// (orders and tickets with their badges, the links, invitations with the commission,
// the gift card inline, change password...). A press hands the entry back to the page.
Rectangle {
    id: card
    objectName: "accountSupportCard"
    // {entry, icon, title, badgeCount, badgeDot, trailingText, card} per row, in order.
    property var entries: []
    // The gift card's model, shown where the row with `card` stands.
    property GiftCardModel giftCard: null
    signal activated(int entry)

    radius: 20
    color: Theme.colors.surfaceContainerLow
    border.width: 1
    border.color: Theme.colors.outlineVariant
    height: column.height
    Accessible.role: Accessible.Grouping
    Accessible.name: L10n.t.helpAndSupport

    Column {
        id: column
        width: card.width
        Row {
            x: Theme.gapL
            height: 52
            spacing: Theme.gapM
            Icon { name: "manage_accounts"; color: Theme.colors.primary; anchors.verticalCenter: parent.verticalCenter }
            KitText {
                anchors.verticalCenter: parent.verticalCenter
                text: L10n.t.helpAndSupport
                font: Theme.titleMedium
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }
        Repeater {
            model: card.entries
            // Qt 6.4's linter takes this component for unbound: its reads of outer ids are marked.
            delegate: Column {
                id: entryRow
                required property var modelData
                width: column.width // qmllint disable unqualified
                Rectangle { width: parent.width; height: 1; color: Theme.colors.outlineVariant }
                Loader {
                    active: entryRow.modelData.card && card.giftCard !== null // qmllint disable unqualified
                    visible: active
                    width: parent.width
                    sourceComponent: AccountGiftCard {
                        gift: card.giftCard // qmllint disable unqualified
                        onToggled: card.activated(entryRow.modelData.entry) // qmllint disable unqualified
                    }
                }
                ListItem {
                    id: entryItem
                    visible: !entryRow.modelData.card
                    objectName: "accountEntry" + entryRow.modelData.entry
                    // Narrow rows carry the trailing text below the title, so neither is squeezed.
                    readonly property bool narrow: width < 480
                    width: parent.width
                    leadingIcon: entryRow.modelData.icon
                    title: entryRow.modelData.title
                    subtitle: narrow ? entryRow.modelData.trailingText : ""
                    badgeCount: entryRow.modelData.badgeCount
                    badgeDot: entryRow.modelData.badgeDot
                    onClicked: card.activated(entryRow.modelData.entry) // qmllint disable unqualified
                    KitText {
                        visible: text !== "" && !entryItem.narrow
                        anchors.verticalCenter: parent.verticalCenter
                        text: entryRow.modelData.trailingText
                        font: Theme.bodyMedium
                        color: Theme.colors.onSurfaceVariant
                        wrapMode: Text.NoWrap
                    }
                    Icon { name: "chevron_right"; color: Theme.colors.onSurfaceVariant; anchors.verticalCenter: parent.verticalCenter }
                }
            }
        }
    }
}

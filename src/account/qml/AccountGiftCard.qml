import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Account

// The support menu's gift-card card, inline: a header row that folds it open and
// shut (its arrow up while open), then the code field with its clear button and
// Redeem, which shows a progress ring in place of its icon while it works.
Column {
    id: card
    objectName: "giftCard"
    required property GiftCardModel gift
    signal toggled()

    ListItem {
        id: header
        objectName: "giftCardHeader"
        width: card.width
        leadingIcon: "card_giftcard"
        title: L10n.t.redeemGiftCard
        Accessible.name: L10n.t.redeemGiftCard
        onClicked: card.toggled()
        Icon {
            name: card.gift.expanded ? "keyboard_arrow_up" : "keyboard_arrow_down"
            color: Theme.colors.onSurfaceVariant
            anchors.verticalCenter: parent.verticalCenter
            Accessible.ignored: true
        }
    }

    Column {
        visible: card.gift.expanded
        width: card.width
        leftPadding: Theme.gapL
        rightPadding: Theme.gapL
        bottomPadding: Theme.gapL
        spacing: Theme.gapM

        KitTextField {
            id: codeField
            objectName: "giftCardCode"
            width: card.width - 2 * Theme.gapL
            placeholderText: L10n.t.pleaseInputGiftCardCode
            text: card.gift.code
            rightPadding: 16 + (clearButton.visible ? clearButton.width : 0)
            onTextEdited: card.gift.code = text
            onAccepted: card.gift.redeem()
            IconButton {
                id: clearButton
                objectName: "giftCardClear"
                visible: codeField.text.length > 0
                anchors.right: parent.right
                anchors.rightMargin: Theme.gapS
                anchors.verticalCenter: parent.verticalCenter
                iconName: "clear"
                text: L10n.t.delete_
                onClicked: card.gift.code = ""
            }
        }

        AuthSubmitButton {
            objectName: "giftCardRedeem"
            width: card.width - 2 * Theme.gapL
            height: 48
            busy: card.gift.busy
            label: L10n.t.redeem
            idleIcon: "card_giftcard"
            enabled: !card.gift.busy
            onClicked: card.gift.redeem()
        }
    }
}

import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Shop

// The gift-card redemption card: a header that folds the card open and shut, the
// code field with its clear button, and Redeem.
CommonScaffold {
    id: page
    objectName: "giftCardPage"
    title: L10n.t.redeemGiftCard
    // Open at once (the screenshots show both states).
    property bool startExpanded: false

    GiftCardModel {
        id: card
        expanded: page.startExpanded
    }

    KitPage {
        anchors.fill: parent
        title: L10n.t.redeemGiftCard

        InviteSection {
            width: parent.width
            padding: 0
            Column {
                width: parent.width

                CommonCard {
                    id: header
                    objectName: "giftCardHeader"
                    width: parent.width
                    type: CommonCard.Filled
                    Accessible.name: L10n.t.redeemGiftCard
                    contentPadding: Theme.gapL
                    onClicked: card.toggle()
                    Row {
                        width: parent.width
                        spacing: Theme.gapM
                        Icon { name: "card_giftcard"; size: 24; color: Theme.colors.primary; anchors.verticalCenter: parent.verticalCenter; Accessible.ignored: true }
                        KitText {
                            width: parent.width - 24 - 24 - 2 * Theme.gapM
                            anchors.verticalCenter: parent.verticalCenter
                            text: L10n.t.redeemGiftCard
                            font: Theme.titleMedium
                            color: Theme.colors.onSurface
                            elide: Text.ElideRight
                        }
                        Icon { name: card.expanded ? "keyboard_arrow_up" : "keyboard_arrow_down"; size: 24; color: Theme.colors.onSurfaceVariant; anchors.verticalCenter: parent.verticalCenter; Accessible.ignored: true }
                    }
                }

                Column {
                    visible: card.expanded
                    width: parent.width
                    padding: Theme.gapL
                    topPadding: 0
                    spacing: Theme.gapM

                    KitTextField {
                        id: codeField
                        objectName: "giftCardCode"
                        width: parent.width - 2 * Theme.gapL
                        placeholderText: L10n.t.pleaseInputGiftCardCode
                        text: card.code
                        rightPadding: 16 + (clearButton.visible ? clearButton.width : 0)
                        onTextEdited: card.code = text
                        onAccepted: if (!card.busy) card.redeem()
                        IconButton {
                            id: clearButton
                            objectName: "giftCardClear"
                            visible: codeField.text.length > 0
                            anchors.right: parent.right
                            anchors.rightMargin: Theme.gapS
                            anchors.verticalCenter: parent.verticalCenter
                            iconName: "clear"
                            text: L10n.t.delete_
                            onClicked: card.code = ""
                        }
                    }

                    KitButton {
                        id: redeemButton
                        objectName: "giftCardRedeem"
                        width: parent.width - 2 * Theme.gapL
                        height: 48
                        kind: KitButton.Filled
                        text: L10n.t.redeem
                        iconName: card.busy ? "" : "card_giftcard"
                        enabled: !card.busy
                        // The indicator takes the icon's place.
                        leftPadding: card.busy ? Theme.gapXl + 18 + Theme.gapS : Theme.gapXl
                        onClicked: card.redeem()
                        CommonCircleLoading {
                            visible: card.busy
                            width: 18
                            height: 18
                            x: Theme.gapXl
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
            }
        }
    }
}

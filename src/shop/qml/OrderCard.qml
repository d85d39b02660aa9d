import QtQuick
import Qor.Kit
import Qor.L10n

// One order of the list: a header band in its status's colour with the title and the
// status chip, the period and the amount, the trade number (a tap copies it), the
// times, and Cancel and Pay while the order waits for payment.
Rectangle {
    id: card
    required property int index
    required property string tradeNo
    required property string title
    required property string periodText
    required property string priceText
    required property string statusText
    required property string statusIcon
    required property string statusTone
    required property string statusBand
    required property string createdText
    required property string paidText
    required property bool unpaid
    required property bool cancelling
    signal copyRequested(string tradeNo)
    signal payRequested(string tradeNo)
    signal cancelRequested(string tradeNo)

    readonly property color toneColor: statusTone === "tertiary" ? Theme.colors.tertiary
                                     : statusTone === "primary" ? Theme.colors.primary
                                     : statusTone === "error" ? Theme.colors.error
                                     : Theme.colors.onSurfaceVariant
    readonly property color bandColor: statusBand === "surfaceContainerHighest" ? Theme.colors.surfaceContainerHighest
                                     : ColorExt.withAlpha(Theme.colors[statusBand], 128)

    objectName: "orderCard_" + tradeNo
    width: ListView.view ? ListView.view.width : implicitWidth
    implicitHeight: body.implicitHeight
    radius: 14
    color: Theme.colors.surfaceContainerLow
    border.width: 1
    border.color: Theme.colors.outlineVariant
    clip: true

    Column {
        id: body
        width: parent.width

        // Rounded at the top only, as the card is: the band's fill reaches a radius
        // below the strip and is cut there.
        Item {
            objectName: "orderBand"
            width: parent.width
            height: Math.max(headTitle.implicitHeight, chip.height) + 2 * Theme.gapS
            clip: true
            Rectangle {
                x: 1
                y: 1
                width: parent.width - 2
                height: parent.height + card.radius
                radius: card.radius - 1
                color: card.bandColor
            }
            Icon {
                id: headIcon
                anchors.left: parent.left
                anchors.leftMargin: Theme.gapM
                anchors.verticalCenter: parent.verticalCenter
                name: card.statusIcon
                size: 20
                color: card.toneColor
            }
            KitText {
                id: headTitle
                anchors.left: headIcon.right
                anchors.right: chip.left
                anchors.leftMargin: Theme.gapS
                anchors.rightMargin: Theme.gapS
                anchors.verticalCenter: parent.verticalCenter
                text: card.title
                font: Theme.titleSmall
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Rectangle {
                id: chip
                objectName: "orderStatus"
                anchors.right: parent.right
                anchors.rightMargin: Theme.gapM
                anchors.verticalCenter: parent.verticalCenter
                width: chipText.implicitWidth + 2 * Theme.gapS
                height: chipText.implicitHeight + Theme.gapXs
                radius: height / 2
                color: ColorExt.withAlpha(card.toneColor, 30)
                Accessible.role: Accessible.StaticText
                Accessible.name: card.statusText
                KitText {
                    id: chipText
                    anchors.centerIn: parent
                    text: card.statusText
                    font: Theme.labelMedium
                    color: card.toneColor
                    Accessible.ignored: true
                }
            }
        }

        Item {
            width: parent.width
            height: Math.max(periodRow.implicitHeight, price.implicitHeight) + 2 * Theme.gapS
            Row {
                id: periodRow
                anchors.left: parent.left
                anchors.right: price.left
                anchors.leftMargin: Theme.gapM
                anchors.verticalCenter: parent.verticalCenter
                spacing: Theme.gapS
                Icon { name: "calendar_today"; size: 18; color: Theme.colors.onSurfaceVariant; anchors.verticalCenter: parent.verticalCenter }
                KitText {
                    width: periodRow.width - 18 - Theme.gapS
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.periodText
                    font: Theme.bodyMedium
                    elide: Text.ElideRight
                }
            }
            KitText {
                id: price
                objectName: "orderPrice"
                anchors.right: parent.right
                anchors.rightMargin: Theme.gapM
                anchors.verticalCenter: parent.verticalCenter
                text: card.priceText
                font: Theme.titleLarge
                color: Theme.colors.primary
            }
        }

        InkTarget {
            id: tradeRow
            objectName: "orderTradeNo"
            width: parent.width
            height: tradeLine.implicitHeight + 2 * Theme.gapXs
            text: L10n.t.tradeNo + ": " + card.tradeNo
            Accessible.description: L10n.t.copy
            onClicked: card.copyRequested(card.tradeNo)
            Row {
                id: tradeLine
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: Theme.gapM
                anchors.rightMargin: Theme.gapM
                anchors.verticalCenter: parent.verticalCenter
                spacing: Theme.gapS
                Icon { name: "receipt"; size: 18; color: Theme.colors.onSurfaceVariant; anchors.verticalCenter: parent.verticalCenter }
                KitText {
                    width: tradeLine.width - 2 * (18 + Theme.gapS)
                    anchors.verticalCenter: parent.verticalCenter
                    text: L10n.t.tradeNo + ": " + card.tradeNo
                    font: Theme.bodyMedium
                    color: Theme.colors.onSurfaceVariant
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    Accessible.ignored: true
                }
                Icon { name: "content_copy"; size: 18; color: Theme.colors.primary; anchors.verticalCenter: parent.verticalCenter }
            }
        }

        Column {
            x: Theme.gapM
            width: parent.width - 2 * Theme.gapM
            topPadding: Theme.gapXs
            bottomPadding: card.unpaid ? 0 : Theme.gapM
            spacing: Theme.gapXs
            Row {
                spacing: Theme.gapS
                Icon { name: "schedule"; size: 18; color: Theme.colors.onSurfaceVariant; anchors.verticalCenter: parent.verticalCenter }
                KitText {
                    objectName: "orderCreated"
                    anchors.verticalCenter: parent.verticalCenter
                    text: L10n.t.createTime + card.createdText
                    font: Theme.bodySmall
                    color: Theme.colors.onSurfaceVariant
                }
            }
            Row {
                visible: card.paidText !== ""
                spacing: Theme.gapS
                Icon { name: "payment"; size: 18; color: Theme.colors.onSurfaceVariant; anchors.verticalCenter: parent.verticalCenter }
                KitText {
                    objectName: "orderPaid"
                    anchors.verticalCenter: parent.verticalCenter
                    text: L10n.t.paidTime + card.paidText
                    font: Theme.bodySmall
                    color: Theme.colors.onSurfaceVariant
                }
            }
        }

        Item {
            visible: card.unpaid
            width: parent.width
            height: visible ? buttons.implicitHeight + 2 * Theme.gapM : 0
            Row {
                id: buttons
                anchors.right: parent.right
                anchors.rightMargin: Theme.gapM
                anchors.verticalCenter: parent.verticalCenter
                spacing: Theme.gapS
                KitButton {
                    id: cancelButton
                    objectName: "orderCancel"
                    kind: KitButton.Outlined
                    text: L10n.t.cancel
                    // Which order it acts on, for a screen reader among many cards.
                    Accessible.description: card.title + ", " + L10n.t.tradeNo + ": " + card.tradeNo
                    // A blank name keeps the icon's place, where the spinner turns meanwhile.
                    iconName: card.cancelling ? " " : "cancel"
                    enabled: !card.cancelling
                    onClicked: card.cancelRequested(card.tradeNo)
                    CommonCircleLoading {
                        visible: card.cancelling
                        width: 16
                        height: 16
                        anchors.left: parent.left
                        anchors.leftMargin: cancelButton.leftPadding + 1
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                KitButton {
                    objectName: "orderPay"
                    kind: KitButton.Filled
                    text: L10n.t.pay
                    Accessible.description: card.title + ", " + card.priceText + ", " + L10n.t.tradeNo + ": " + card.tradeNo
                    iconName: "payment"
                    onClicked: card.payRequested(card.tradeNo)
                }
            }
        }
    }
}

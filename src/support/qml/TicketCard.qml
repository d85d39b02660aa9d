import QtQuick
import Qor.Kit
import Qor.L10n

// One ticket of the list: a header band in its priority's colour, the subject with
// the unread dot, the status chip or the close button, and the last message.
CommonCard {
    id: card
    required property var modelData
    required property int index
    property bool closing: false
    signal openRequested(var ticketId)
    signal closeRequested(var ticketId)

    readonly property string tone: modelData.tone
    readonly property color bandColor: tone === "error" ? Theme.colors.errorContainer
                                     : tone === "secondary" ? Theme.colors.secondaryContainer
                                     : Theme.colors.primaryContainer
    readonly property color bandInk: tone === "error" ? Theme.colors.onErrorContainer
                                   : tone === "secondary" ? Theme.colors.onSecondaryContainer
                                   : Theme.colors.onPrimaryContainer

    width: ListView.view ? ListView.view.width : implicitWidth
    type: CommonCard.Filled
    Accessible.name: modelData.subject
    Accessible.description: L10n.t.priority + ":" + modelData.levelText
                            + ", " + modelData.statusText
    onClicked: card.openRequested(card.modelData.ticketId)

    Column {
        width: parent.width
        Rectangle {
            width: parent.width
            height: band.implicitHeight + 2 * Theme.gapS
            radius: card.radius
            color: ColorExt.withAlpha(card.bandColor, 128)
            Row {
                id: band
                anchors.left: parent.left
                anchors.right: created.left
                anchors.leftMargin: Theme.gapM
                anchors.verticalCenter: parent.verticalCenter
                spacing: Theme.gapS
                Icon { name: "support_agent"; size: 18; color: card.bandInk }
                KitText {
                    text: L10n.t.priority + ":" + card.modelData.levelText
                    font: Theme.labelLarge
                    color: card.bandInk
                }
            }
            KitText {
                id: created
                anchors.right: parent.right
                anchors.rightMargin: Theme.gapM
                anchors.verticalCenter: parent.verticalCenter
                text: card.modelData.createdText
                font: Theme.labelMedium
                color: card.bandInk
            }
        }
        Item {
            width: parent.width
            height: Math.max(subjectRow.implicitHeight, trailing.height) + 2 * Theme.gapS
            Row {
                id: subjectRow
                anchors.left: parent.left
                anchors.right: trailing.left
                anchors.margins: Theme.gapM
                anchors.verticalCenter: parent.verticalCenter
                spacing: Theme.gapXs
                KitText {
                    width: Math.min(implicitWidth, subjectRow.width - dot.width - Theme.gapXs)
                    text: card.modelData.subject
                    font: Theme.titleSmall
                    elide: Text.ElideRight
                    maximumLineCount: 2
                }
                KitBadge {
                    id: dot
                    objectName: "unreadDot"
                    anchors.verticalCenter: parent.verticalCenter
                    dot: true
                    visible: card.modelData.unread
                }
            }
            Item {
                id: trailing
                anchors.right: parent.right
                anchors.rightMargin: Theme.gapM
                anchors.verticalCenter: parent.verticalCenter
                width: card.modelData.pending ? (card.closing ? ring.width : closeButton.implicitWidth) : chip.implicitWidth
                height: card.modelData.pending ? closeButton.implicitHeight : chip.implicitHeight
                CommonChip {
                    id: chip
                    visible: !card.modelData.pending
                    pressable: false
                    text: card.modelData.statusText
                    avatar: "check"
                }
                KitButton {
                    id: closeButton
                    visible: card.modelData.pending && !card.closing
                    kind: KitButton.Outlined
                    text: L10n.t.closeTicket
                    iconName: "check_circle"
                    onClicked: card.closeRequested(card.modelData.ticketId)
                }
                CommonCircleLoading {
                    id: ring
                    visible: card.modelData.pending && card.closing
                    width: 24
                    height: 24
                    anchors.centerIn: parent
                }
            }
        }
        KitText {
            x: Theme.gapM
            width: parent.width - 2 * Theme.gapM
            visible: card.modelData.lastMessage !== ""
            text: card.modelData.lastMessage
            color: Theme.colors.onSurfaceVariant
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Item { width: 1; height: Theme.gapM }
    }
}

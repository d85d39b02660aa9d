import QtQuick
import Qor.Kit
import Qor.L10n

// One ticket of the list: a header band in its priority's colour, the subject with
// the unread dot, the status chip or the close button, and the last message.
CommonCard {
    id: card
    required property int index
    // The row's roles.
    required property var ticketId
    required property string subject
    required property string levelText
    required property string tone
    required property string statusText
    required property bool pending
    required property string createdText
    required property string lastMessage
    required property bool unread
    property bool closing: false
    signal openRequested(var ticketId)
    signal closeRequested(var ticketId)

    readonly property color bandColor: tone === "error" ? Theme.colors.errorContainer
                                     : tone === "secondary" ? Theme.colors.secondaryContainer
                                     : Theme.colors.primaryContainer
    readonly property color bandInk: tone === "error" ? Theme.colors.onErrorContainer
                                   : tone === "secondary" ? Theme.colors.onSecondaryContainer
                                   : Theme.colors.onPrimaryContainer

    width: ListView.view ? ListView.view.width : implicitWidth
    type: CommonCard.Filled
    Accessible.name: card.subject
    Accessible.description: L10n.t.twoTextsWithDot(L10n.t.priorityWithLevel(card.levelText), card.statusText)
    onClicked: card.openRequested(card.ticketId)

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
                    text: L10n.t.priorityWithLevel(card.levelText)
                    font: Theme.labelLarge
                    color: card.bandInk
                }
            }
            KitText {
                id: created
                anchors.right: parent.right
                anchors.rightMargin: Theme.gapM
                anchors.verticalCenter: parent.verticalCenter
                text: card.createdText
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
                    text: card.subject
                    font: Theme.titleSmall
                    elide: Text.ElideRight
                    maximumLineCount: 2
                }
                KitBadge {
                    id: dot
                    objectName: "unreadDot"
                    anchors.verticalCenter: parent.verticalCenter
                    dot: true
                    visible: card.unread
                }
            }
            Item {
                id: trailing
                anchors.right: parent.right
                anchors.rightMargin: Theme.gapM
                anchors.verticalCenter: parent.verticalCenter
                width: card.pending ? (card.closing ? ring.width : closeButton.implicitWidth) : chip.implicitWidth
                height: card.pending ? closeButton.implicitHeight : chip.implicitHeight
                CommonChip {
                    id: chip
                    visible: !card.pending
                    pressable: false
                    text: card.statusText
                    avatar: "check"
                }
                KitButton {
                    id: closeButton
                    visible: card.pending && !card.closing
                    kind: KitButton.Outlined
                    text: L10n.t.closeTicket
                    iconName: "check_circle"
                    onClicked: card.closeRequested(card.ticketId)
                }
                CommonCircleLoading {
                    id: ring
                    visible: card.pending && card.closing
                    width: 24
                    height: 24
                    anchors.centerIn: parent
                }
            }
        }
        KitText {
            x: Theme.gapM
            width: parent.width - 2 * Theme.gapM
            visible: card.lastMessage !== ""
            text: card.lastMessage
            color: Theme.colors.onSurfaceVariant
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Item { width: 1; height: Theme.gapM }
    }
}

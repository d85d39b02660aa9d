import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.View
import Qor.Support

// One ticket's conversation: the header, the messages (the user's at the end side),
// and while the ticket is pending the reply bar and the close action.
CommonScaffold {
    id: page
    objectName: "ticketDetailPage"
    property var ticketId: 0
    title: L10n.t.ticketDetail

    readonly property TicketDetailModel detail: TicketDetailModel {
        ticketId: page.ticketId
        onReplySent: replyField.text = ""
        onScrollToEnd: Qt.callLater(() => messages.positionViewAtEnd()) // qmllint disable type
        onClosed: KitRoute.close(page, true)
    }
    Component.onCompleted: page.detail.start()

    actions: [
        IconButton {
            objectName: "ticketDetailRefresh"
            iconName: "refresh"
            text: L10n.t.refresh
            onClicked: page.detail.refresh()
        },
        IconButton {
            objectName: "ticketDetailClose"
            visible: page.detail.pending
            iconName: "check_circle"
            text: L10n.t.closeTicket
            onClicked: page.detail.closeTicket()
        }
    ]

    SupportStates {
        anchors.fill: parent
        loading: page.detail.loading
        error: page.detail.error
        empty: !page.detail.hasTicket
        emptyText: L10n.t.noTicket
        onRetry: page.detail.refresh()

        Column {
            id: header
            x: Theme.gapL
            y: Theme.gapM
            width: parent.width - 2 * Theme.gapL
            spacing: Theme.gapS
            KitText {
                width: parent.width
                text: page.detail.subject
                font: Theme.titleMedium
            }
            Flow {
                width: parent.width
                spacing: Theme.gapS
                CommonChip { pressable: false; avatar: "flag"; text: L10n.t.priority + ":" + page.detail.levelText }
                CommonChip { pressable: false; avatar: "check"; text: page.detail.statusText }
                CommonChip { pressable: false; avatar: "schedule"; text: page.detail.createdText }
            }
        }

        KitListView {
            id: messages
            objectName: "ticketMessages"
            anchors.top: header.bottom
            anchors.topMargin: Theme.gapM
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: replyBar.visible ? replyBar.top : parent.bottom
            tabByRow: true
            spacing: Theme.gapS
            model: page.detail.messages
            delegate: Item {
                id: row
                required property var modelData
                width: ListView.view ? ListView.view.width : 0
                height: bubble.height
                focus: true
                Accessible.role: Accessible.StaticText
                Accessible.name: modelData.text
                Accessible.description: modelData.timeText
                Rectangle {
                    id: bubble
                    readonly property real maxWidth: row.width * 0.8
                    x: row.modelData.isMe ? row.width - width - Theme.gapL : Theme.gapL
                    width: Math.min(maxWidth, Math.max(body.implicitWidth, time.implicitWidth) + 2 * Theme.gapM)
                    height: body.implicitHeight + time.implicitHeight + 2 * Theme.gapS + Theme.gapXs
                    radius: Theme.radiusL
                    color: row.modelData.isMe ? Theme.colors.primaryContainer : Theme.colors.surfaceContainer
                    KitText {
                        id: body
                        x: Theme.gapM
                        y: Theme.gapS
                        width: Math.min(bubble.maxWidth - 2 * Theme.gapM, implicitWidth)
                        text: row.modelData.text
                        color: row.modelData.isMe ? Theme.colors.onPrimaryContainer : Theme.colors.onSurface
                        Accessible.ignored: true
                    }
                    KitText {
                        id: time
                        x: Theme.gapM
                        anchors.top: body.bottom
                        anchors.topMargin: Theme.gapXs
                        text: row.modelData.timeText
                        font: Theme.labelSmall
                        color: Theme.colors.onSurfaceVariant
                        Accessible.ignored: true
                    }
                }
            }
        }
        KitText {
            anchors.centerIn: messages
            visible: page.detail.messages.length === 0
            text: L10n.t.noTicket
            color: Theme.colors.onSurfaceVariant
        }
        KitPullToRefresh {
            target: messages
            anchors.fill: messages
            onRefresh: page.detail.refresh()
        }

        Rectangle {
            id: replyBar
            visible: page.detail.pending
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: Math.max(replyField.height, send.height) + 2 * Theme.gapS
            color: Theme.colors.surfaceContainerLow
            KitTextArea {
                id: replyField
                objectName: "replyField"
                anchors.left: parent.left
                anchors.right: send.left
                anchors.margins: Theme.gapS
                anchors.verticalCenter: parent.verticalCenter
                labelText: L10n.t.inputReplyContent
                labelBackground: replyBar.color
                minRows: 1
                maxRows: 5
            }
            KitButton {
                id: send
                objectName: "sendReply"
                anchors.right: parent.right
                anchors.rightMargin: Theme.gapS
                anchors.verticalCenter: parent.verticalCenter
                text: L10n.t.send
                iconName: page.detail.replying ? "hourglass_empty" : "send"
                enabled: !page.detail.replying
                onClicked: page.detail.reply(replyField.text)
            }
        }
    }
}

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
        onScrollToEnd: Qt.callLater(page.scrollToEnd) // qmllint disable type
        onClosed: KitRoute.close(page, true)
    }
    Component.onCompleted: page.detail.start()

    function scrollToEnd() {
        const end = Math.max(messages.originY, messages.originY + messages.contentHeight - messages.height)
        toEnd.to = end
        toEnd.restart()
    }

    actions: [
        IconButton {
            objectName: "ticketDetailClose"
            visible: page.detail.pending
            iconName: "close"
            text: L10n.t.closeTicket
            onClicked: page.detail.closeTicket()
        },
        IconButton {
            objectName: "ticketDetailRefresh"
            iconName: "refresh"
            text: L10n.t.refresh
            onClicked: page.detail.refresh()
        }
    ]

    // A chip filled in a scheme colour: the status and the priority of the ticket.
    component ToneChip: Rectangle {
        id: chip
        property alias text: label.text
        property color ink: Theme.colors.onSurfaceVariant
        implicitWidth: label.implicitWidth + 2 * Theme.gapM
        implicitHeight: 28
        radius: Theme.radiusS
        Accessible.role: Accessible.StaticText
        Accessible.name: label.text
        KitText {
            id: label
            anchors.centerIn: parent
            font: Theme.labelLarge
            color: chip.ink
            Accessible.ignored: true
        }
    }

    SupportStates {
        anchors.fill: parent
        // Until the first answer the ring shows, not "No ticket"; a refresh keeps the conversation.
        loading: page.detail.loader.phase === PanelLoader.Idle || page.detail.loader.phase === PanelLoader.Loading
        error: page.detail.loader.error
        onRetry: page.detail.loader.retry()

        KitListView {
            id: messages
            objectName: "ticketMessages"
            anchors.fill: parent
            anchors.bottomMargin: replyBar.visible ? replyBar.height : 0
            leftMargin: Theme.gapL
            rightMargin: Theme.gapL
            topMargin: Theme.gapL
            bottomMargin: Theme.gapL
            tabByRow: true
            model: page.detail.messages
            NumberAnimation {
                id: toEnd
                target: messages
                property: "contentY"
                duration: 300
                easing.type: Easing.OutCubic
            }
            // The header is a component of the list; Qt 6.4's linter does not follow its
            // reads of the page.
            // qmllint disable unqualified
            header: Column {
                id: header
                objectName: "ticketHeader"
                width: ListView.view ? ListView.view.width - Theme.gapL * 2 : 0
                spacing: Theme.gapS
                bottomPadding: Theme.gapM
                Item {
                    width: parent.width
                    height: Math.max(subject.implicitHeight, statusChip.implicitHeight)
                    KitText {
                        id: subject
                        anchors.left: parent.left
                        anchors.right: statusChip.left
                        anchors.rightMargin: Theme.gapS
                        anchors.verticalCenter: parent.verticalCenter
                        text: page.detail.subject
                        font.family: Theme.titleLarge.family
                        font.pixelSize: Theme.titleLarge.pixelSize
                        font.bold: true
                        wrapMode: Text.Wrap
                    }
                    ToneChip {
                        id: statusChip
                        objectName: "ticketStatusChip"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: page.detail.statusText
                        color: page.detail.pending ? Theme.colors.primaryContainer : Theme.colors.surfaceContainer
                        ink: page.detail.pending ? Theme.colors.onPrimaryContainer : Theme.colors.onSurfaceVariant
                    }
                }
                Item {
                    width: parent.width
                    height: Math.max(levelChip.implicitHeight, created.implicitHeight)
                    ToneChip {
                        id: levelChip
                        objectName: "ticketLevelChip"
                        anchors.verticalCenter: parent.verticalCenter
                        text: L10n.t.priorityWithLevel(page.detail.levelText)
                        color: page.detail.levelTone === "error" ? Theme.colors.errorContainer
                             : page.detail.levelTone === "secondary" ? Theme.colors.secondaryContainer
                             : Theme.colors.surfaceContainer
                        ink: page.detail.levelTone === "error" ? Theme.colors.onErrorContainer
                           : page.detail.levelTone === "secondary" ? Theme.colors.onSecondaryContainer
                           : Theme.colors.onSurfaceVariant
                    }
                    KitText {
                        id: created
                        objectName: "ticketCreated"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: page.detail.createdText
                        font: Theme.labelMedium
                        color: Theme.colors.onSurfaceVariant
                    }
                }
                KitText {
                    width: parent.width
                    visible: page.detail.messages.length === 0
                    topPadding: Theme.gapL
                    horizontalAlignment: Text.AlignHCenter
                    text: L10n.t.noTicket
                    color: Theme.colors.onSurfaceVariant
                }
            }
            // qmllint enable unqualified
            delegate: Item {
                id: row
                required property var modelData
                required property int index
                width: ListView.view ? ListView.view.width - Theme.gapL * 2 : 0
                height: card.height + (row.index > 0 ? divider.height + 2 * Theme.gapS : 0)
                focus: true
                Accessible.role: Accessible.StaticText
                Accessible.name: modelData.text
                Accessible.description: modelData.timeText
                Rectangle {
                    id: divider
                    visible: row.index > 0
                    y: Theme.gapS
                    width: parent.width
                    height: 1
                    color: Theme.colors.outlineVariant
                }
                Item {
                    id: card
                    y: row.index > 0 ? divider.height + 2 * Theme.gapS : 0
                    width: parent.width
                    height: bubble.height + Theme.gapXs + time.implicitHeight
                    Rectangle {
                        id: bubble
                        readonly property real maxWidth: card.width * 0.8
                        x: row.modelData.isMe ? card.width - width : 0
                        width: Math.min(maxWidth, body.implicitWidth + 2 * Theme.gapM)
                        height: body.implicitHeight + 2 * Theme.gapS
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
                    }
                    KitText {
                        id: time
                        anchors.top: bubble.bottom
                        anchors.topMargin: Theme.gapXs
                        x: row.modelData.isMe ? card.width - width : 0
                        text: row.modelData.timeText
                        font: Theme.labelSmall
                        color: Theme.colors.onSurfaceVariant
                        Accessible.ignored: true
                    }
                }
            }
        }
        KitPullToRefresh {
            target: messages
            anchors.fill: messages
            refreshing: page.detail.loader.refreshing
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
                // Return sends, as the button does; Shift+Return starts a line.
                submitOnReturn: true
                onSubmitted: page.detail.reply(replyField.text)
            }
            KitButton {
                id: send
                objectName: "sendReply"
                anchors.right: parent.right
                anchors.rightMargin: Theme.gapS
                anchors.verticalCenter: parent.verticalCenter
                text: page.detail.replying ? "" : L10n.t.send
                Accessible.name: L10n.t.send
                iconName: page.detail.replying ? "" : "send"
                enabled: !page.detail.replying
                onClicked: page.detail.reply(replyField.text)
                CommonCircleLoading {
                    anchors.centerIn: parent
                    width: 20
                    height: 20
                    visible: page.detail.replying
                }
            }
        }
    }
}

import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.View
import Qor.Support

// The notice centre: every shown notice of the panel as a card that opens to its
// rich content; a refresh also renews the dashboard's page.notices.
CommonScaffold {
    id: page
    objectName: "noticesPage"
    title: L10n.t.noticeCenter

    readonly property NoticesModel notices: NoticesModel {}
    Component.onCompleted: page.notices.start()

    actions: [
        IconButton {
            objectName: "noticesRefresh"
            iconName: "refresh"
            text: L10n.t.refresh
            enabled: !page.notices.loader.loading
            busy: page.notices.loader.refreshing
            onClicked: page.notices.refresh()
        }
    ]

    SupportStates {
        anchors.fill: parent
        // The ring only while nothing shows yet; a refresh keeps the cards.
        loading: page.notices.loader.phase === PanelLoader.Loading
        error: page.notices.loader.error
        errorTitle: L10n.t.loadingFailed
        empty: page.notices.loader.empty
        emptyText: L10n.t.noNotice
        emptyDetail: L10n.t.noNoticeDesc
        emptyIcon: "notifications_off"
        onRetry: page.notices.refresh()

        KitListView {
            id: list
            objectName: "noticeList"
            anchors.fill: parent
            anchors.leftMargin: Theme.gapL
            anchors.rightMargin: Theme.gapL
            tabByRow: true
            spacing: Theme.gapM
            model: page.notices.notices
            header: Item { width: 1; height: Theme.gapS }
            footer: Item { width: 1; height: Theme.gapL }
            delegate: CommonCard {
                id: card
                required property var modelData
                required property int index
                width: ListView.view ? ListView.view.width : 0
                type: CommonCard.Filled
                Accessible.name: modelData.title
                Accessible.description: modelData.dateText
                // The delegate reads the page, which Qt 6.4's linter does not follow.
                onClicked: page.notices.toggle(card.index) // qmllint disable unqualified
                Column {
                    width: parent.width
                    Item {
                        width: parent.width
                        height: 52
                        Row {
                            anchors.left: parent.left
                            anchors.leftMargin: Theme.gapM
                            anchors.right: arrow.left
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: Theme.gapS
                            Icon { name: "campaign"; size: 20; color: Theme.colors.primary }
                            KitText {
                                width: parent.width - 28 - (date.visible ? date.width + Theme.gapS : 0)
                                text: card.modelData.title
                                font: Theme.titleSmall
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                Accessible.ignored: true
                            }
                            Row {
                                id: date
                                visible: card.modelData.dateText !== ""
                                spacing: Theme.gapXs
                                Icon { name: "calendar_today"; size: 14; color: Theme.colors.onSurfaceVariant }
                                KitText {
                                    text: card.modelData.dateText
                                    font: Theme.labelSmall
                                    color: Theme.colors.onSurfaceVariant
                                    Accessible.ignored: true
                                }
                            }
                        }
                        Icon {
                            id: arrow
                            anchors.right: parent.right
                            anchors.rightMargin: Theme.gapM
                            anchors.verticalCenter: parent.verticalCenter
                            name: card.modelData.expanded ? "expand_less" : "expand_more"
                            color: Theme.colors.onSurfaceVariant
                        }
                    }
                    Rectangle {
                        visible: card.modelData.imageUrl !== ""
                        width: parent.width
                        height: visible ? 180 : 0
                        color: Theme.colors.surfaceContainerHighest
                        // Shown until the picture is there, and in its place when it fails.
                        Icon {
                            anchors.centerIn: parent
                            visible: !picture.hasPicture
                            name: "broken_image"
                            size: 40
                            color: Theme.colors.onSurfaceVariant
                        }
                        CachedImage {
                            id: picture
                            anchors.fill: parent
                            url: card.modelData.imageUrl
                            cover: true
                        }
                    }
                    Row {
                        x: Theme.gapM
                        visible: !card.modelData.expanded && card.modelData.content !== ""
                        height: visible ? 32 : 0
                        spacing: Theme.gapXs
                        Icon { name: "info"; size: 14; color: Theme.colors.onSurfaceVariant; anchors.verticalCenter: parent.verticalCenter }
                        KitText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: L10n.t.clickToViewDetails
                            font: Theme.labelMedium
                            color: Theme.colors.onSurfaceVariant
                            Accessible.ignored: true
                        }
                    }
                    RichHtmlView {
                        objectName: "noticeContent"
                        x: Theme.gapM
                        visible: card.modelData.expanded
                        width: parent.width - 2 * Theme.gapM
                        maxWidth: width
                        notice: true
                        content: visible ? card.modelData.content : ""
                        onLinkTap: (link) => AppContext.links.open(link)
                    }
                    Item { width: 1; height: Theme.gapS }
                }
            }
        }
        KitPullToRefresh {
            target: list
            anchors.fill: list
            refreshing: page.notices.loader.refreshing
            onRefresh: page.notices.refresh()
        }
    }
}

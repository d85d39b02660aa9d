import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.View
import Qor.Support

// The operator's further links: the banner carousel of the remote configuration, then
// the groups of the link document, each a flow of tiles that open their address
// outside the application.
CommonScaffold {
    id: page
    objectName: "morePage"
    title: L10n.t.more
    // A destination of the home shell: its navigation label and whether it is in front.
    property string labelKey

    readonly property MoreLinksModel more: MoreLinksModel {}
    Component.onCompleted: page.more.start()

    actions: [
        IconButton {
            objectName: "moreRefresh"
            iconName: "refresh"
            text: L10n.t.refresh
            onClicked: page.more.refresh()
        }
    ]

    SupportStates {
        anchors.fill: parent
        loading: page.more.loader.loading
        loadingText: L10n.t.loading
        error: page.more.loader.error
        empty: !page.more.hasContent && banners.count === 0
        emptyText: L10n.t.noContent
        emptyDetail: L10n.t.pleaseCheckConfiguration
        emptyIcon: "apps"
        onRetry: page.more.refresh()

        KitFlickable {
            id: scroller
            objectName: "pageScroller"
            anchors.fill: parent
            contentHeight: Math.max(column.implicitHeight + 36, height + 1)
            keepFocusVisible: true
            Column {
                id: column
                readonly property real side: scroller.width > 800 ? 20 : 16
                x: side
                y: 12
                width: scroller.width - 2 * side
                spacing: 0
                BannerCarousel {
                    id: banners
                    objectName: "moreBanners"
                    width: parent.width
                    visible: banners.count > 0
                }
                Item { width: 1; height: banners.visible ? 20 : 0 }
                Row {
                    visible: page.more.linksMissing
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: Theme.gapXs
                    Icon { name: "info"; size: 16; color: Theme.colors.onSurfaceVariant }
                    KitText { text: L10n.t.noMoreLinksConfigured; color: Theme.colors.onSurfaceVariant }
                }
                Repeater {
                    model: page.more.groups
                    delegate: Column {
                        id: group
                        required property var modelData
                        // The delegates read the page, which Qt 6.4's linter does not follow.
                        width: column.width // qmllint disable unqualified
                        spacing: Theme.gapS
                        bottomPadding: 28
                        Row {
                            spacing: Theme.gapS
                            KitText {
                                id: groupName
                                objectName: "moreGroup"
                                text: group.modelData.name
                                font: Theme.titleSmall
                                Accessible.role: Accessible.Heading
                            }
                            KitText {
                                anchors.baseline: groupName.baseline
                                text: group.modelData.count
                                font: Theme.labelMedium
                                color: Theme.colors.primary
                                Accessible.ignored: true
                            }
                        }
                        Grid {
                            width: parent.width
                            columns: page.more.columns(column.width) // qmllint disable unqualified
                            columnSpacing: 8
                            rowSpacing: 4
                            Repeater {
                                model: group.modelData.links
                                delegate: InkTarget {
                                    id: tile
                                    required property var modelData
                                    width: page.more.tileWidth(column.width) // qmllint disable unqualified
                                    height: 58 + caption.implicitHeight + Theme.gapXs + 4
                                    text: modelData.text
                                    Accessible.description: modelData.link
                                    onClicked: page.more.openLink(tile.modelData.link) // qmllint disable unqualified
                                    Rectangle {
                                        id: square
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        width: 58
                                        height: 58
                                        radius: 16
                                        color: Theme.colors.primaryContainer
                                        clip: true
                                        Icon {
                                            anchors.centerIn: parent
                                            visible: !picture.hasPicture
                                            name: "link"
                                            color: Theme.colors.onPrimaryContainer
                                        }
                                        CachedImage {
                                            id: picture
                                            anchors.fill: parent
                                            visible: tile.modelData.icon !== ""
                                            url: tile.modelData.icon
                                            cover: true
                                        }
                                    }
                                    KitText {
                                        id: caption
                                        anchors.top: square.bottom
                                        anchors.topMargin: Theme.gapXs
                                        width: parent.width
                                        text: tile.modelData.text
                                        font: Theme.labelMedium
                                        horizontalAlignment: Text.AlignHCenter
                                        maximumLineCount: 2
                                        elide: Text.ElideRight
                                        Accessible.ignored: true
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
        KitPullToRefresh {
            target: scroller
            anchors.fill: scroller
            refreshing: page.more.loader.loading
            onRefresh: page.more.reload()
        }
    }
}

import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Dashboard

// The proxies tab view: a row of tabs, one per group of the current outbound mode,
// over the pages of their proxy grids. The tabs, the current tab, which pages are
// built and the scroll requests are the model's; this lays them out.
Item {
    id: view
    objectName: "proxiesTabView"
    // The tab view's model (a ProxiesTabModel), given by whoever shows the view.
    property ProxiesTabModel tabModel: null
    readonly property ProxiesTabModel model: tabModel
    readonly property bool hasTabs: model !== null && model.hasTabs

    Binding {
        target: view.model
        property: "bodyLineHeight"
        value: Theme.bodyMediumHeight
        when: view.model !== null
    }
    Binding {
        target: view.model
        property: "window"
        value: view.Window.window
        when: view.model !== null
    }

    // Made only while there is nothing to show: a large profile opens without it.
    Loader {
        anchors.fill: parent
        active: !view.hasTabs
        sourceComponent: NullStatus {
            objectName: "proxiesEmpty"
            label: L10n.t.nullTip(L10n.t.proxies)
            illustration: EmptyIllustration.Proxy
        }
    }

    KitTabRow {
        id: tabRow
        objectName: "proxyGroupTabs"
        visible: view.hasTabs
        plain: true
        x: 16
        width: parent.width - 16 - (view.model ? view.model.tabRowEndPadding : 16)
        items: view.model ? view.model.tabItems : []
        currentIndex: view.model ? view.model.currentIndex : 0
        onActivated: (index) => view.model.selectTab(index)
    }
    // The tabs overflow when they are wider than the row without the more button's
    // room (with it the row is narrower still, so the flag holds).
    Binding {
        target: view.model
        property: "overflow"
        value: view.hasTabs && tabRow.flickable.contentWidth > view.width - 32 + 0.5
        when: view.model !== null
    }

    // Over the right end of an overflowing row, on a fade into the surface: the menu of
    // every group.
    Rectangle {
        objectName: "proxyGroupMore"
        visible: view.hasTabs && view.model.overflow
        anchors.right: parent.right
        width: more.width + 16
        height: tabRow.height
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: ColorExt.opacity(Theme.colors.surface, 15) }
            GradientStop { position: 0.1; color: Theme.colors.surface }
        }
        IconButton {
            id: more
            objectName: "proxyGroupMoreButton"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            iconName: view.model && view.model.mobileView ? "expand_more" : "chevron_right"
            text: L10n.t.proxyGroup
            onClicked: {
                const nav = KitRoute.navigatorOf(view)
                if (nav)
                    nav.showSheet(groupMenu, {}, null, false)
            }
        }
    }
    Component {
        id: groupMenu
        ProxyGroupMenu { tabModel: view.model } // qmllint disable unqualified
    }

    ListView {
        id: pages
        objectName: "proxyGroupPages"
        visible: view.hasTabs
        anchors.top: tabRow.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        highlightMoveDuration: 200
        boundsBehavior: Flickable.StopAtBounds
        interactive: count > 1
        activeFocusOnTab: false
        // The tabs as a list of names; the pages are made again with the tabs.
        model: view.hasTabs ? view.model.tabs : []
        currentIndex: view.model ? view.model.currentIndex : 0
        onMovementEnded: if (view.model && indexAt(contentX + width / 2, 0) >= 0) view.model.selectTab(indexAt(contentX + width / 2, 0))
        delegate: Loader {
            id: page
            required property int index
            width: ListView.view.width
            height: ListView.view.height
            // Far tabs stay placeholders of no content until visited; the neighbours of the
            // current page are made after its first frame. Each place asks for its own page
            // when the made pages change, rather than reading the list of every made page.
            active: false
            function follow() {
                active = view.model !== null && view.model.pageBuilt(index) // qmllint disable unqualified
            }
            Component.onCompleted: follow()
            Connections {
                target: view.model // qmllint disable unqualified
                function onBuiltPagesChanged() { page.follow() }
            }
            sourceComponent: ProxyGroupPage {
                tabModel: view.model // qmllint disable unqualified
                groupModel: view.model.groupModel(page.index) // qmllint disable unqualified
            }
        }
    }
}

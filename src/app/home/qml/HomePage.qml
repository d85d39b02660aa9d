import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Home
import Qor.View

// The home shell of route "/home": the destinations of the navigation items, in a
// side bar on the desktop layout and in the floating tab bar on the mobile layout.
// Visited pages stay alive as their items ask; the panel subscription profile is kept
// in step while the shell is shown.
// A focus scope, not a template page: assistive technology would report a page
// template as a tab whatever role it is given.
FocusScope {
    id: page
    objectName: "homePage"
    Accessible.role: Accessible.Pane
    Accessible.name: shell.currentIndex >= 0 && shell.items.length > shell.currentIndex
                     ? L10n.t.text(shell.items[shell.currentIndex].labelKey) : ""
    Rectangle {
        anchors.fill: parent
        color: Theme.colors.surface
    }

    HomeShell { id: shell }
    // Shown for the loader means mounted: a page pushed over the shell (the payment
    // page that raised the payment signal) must not stop the reload it asks for.
    HomeSubscription { id: subscription }
    Component.onCompleted: {
        shell.setViewSize(width, height)
        // Qt.callLater is a method; Qt 6.4's linter reads its declaration as a property.
        Qt.callLater(subscription.firstFrame) // qmllint disable type
    }
    onWidthChanged: shell.setViewSize(width, height)
    onHeightChanged: shell.setViewSize(width, height)

    HomeSideBar {
        id: sideBar
        visible: !shell.mobile
        width: visible ? implicitWidth : 0
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        items: shell.items
        currentIndex: shell.currentIndex
        onTapped: (index) => shell.select(index)
        onToolsRequested: AppContext.open(sideBar, Pages.ToolsMenu)
        onWidthChanged: shell.setSideWidth(width)
        Component.onCompleted: shell.setSideWidth(width)
    }

    // One loader per destination, made from the page directory. Item changes insert
    // and remove only the rows that came and went, so the other loaders and the pages
    // they keep stay as they are.
    FocusTraversalGroup {
        id: pages
        objectName: "homePages"
        anchors.left: sideBar.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        focus: true
        Repeater {
            model: shell.itemsModel
            // Qt 6.4's linter takes this component for unbound: its reads of outer ids are marked.
            Loader {
                id: destination
                required property string page
                required property string labelKey
                required property url url
                required property int index
                readonly property bool selected: index === shell.currentIndex // qmllint disable unqualified
                objectName: "homePage_" + page
                anchors.fill: parent
                anchors.bottomMargin: shell.mobile ? tabBar.height : 0 // qmllint disable unqualified
                active: shell.alivePages.indexOf(page) >= 0 // qmllint disable unqualified
                visible: selected
                focus: selected
                source: url
                Binding {
                    target: destination.item
                    property: "labelKey"
                    value: destination.labelKey
                    when: destination.status === Loader.Ready
                }
                Binding {
                    target: destination.item
                    property: "pageActive"
                    value: destination.selected
                    when: destination.status === Loader.Ready
                }
            }
        }
    }

    LiquidTabBar {
        id: tabBar
        visible: shell.mobile
        backdrop: pages
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        // A list property is a JS array; Qt 6.4's linter does not know the array methods on it.
        items: shell.items.map((item) => ({ label: L10n.t.text(item.labelKey), icon: item.icon })) // qmllint disable type
        currentIndex: shell.currentIndex
        onTapped: (index) => shell.select(index)
    }

    CommonCircleLoading { anchors.centerIn: parent; visible: subscription.loading }
}

import QtQuick
import Qor.Kit
import Qor.L10n

// A navigator with one scaffold page (with the mobile tab bar floating over its list
// when narrow), the stage on which the frame galleries open their dialog, sheet or menu.
Item {
    id: scene
    property alias navigator: nav
    readonly property bool narrow: width <= 600

    Navigator {
        id: nav
        anchors.fill: parent
        focus: true
        Component.onCompleted: nav.resetPages([homePage])
    }

    Component {
        id: homePage
        // Qt 6.4's linter takes this component for unbound: its reads of outer ids are marked.
        CommonScaffold {
            title: L10n.t.proxies
            searchEnabled: true
            isLoading: true
            keywords: ["example.com", "443"]
            actions: [
                IconButton { iconName: "speed"; text: L10n.t.delay },
                IconButton { iconName: "more_vert"; text: L10n.t.more }
            ]
            KitListView {
                id: list
                anchors.fill: parent
                model: 20
                delegate: KitText {
                    required property int index
                    width: ListView.view.width
                    padding: 16
                    text: L10n.t.profile + " " + (index + 1)
                    font: Theme.bodyLarge
                }
            }
            // Narrow: the bar floats over the list, which shows blurred through it.
            LiquidTabBar {
                visible: scene.narrow // qmllint disable unqualified
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                backdrop: list
                currentIndex: 1
                items: [{ label: L10n.t.dashboard, icon: "dashboard" }, { label: L10n.t.proxies, icon: "public" },
                        { label: L10n.t.tools, icon: "build" }]
            }
        }
    }
}

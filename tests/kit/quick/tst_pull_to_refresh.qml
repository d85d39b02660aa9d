import QtQuick
import QtTest
import Qor.Kit
import Qor.KitTest.Accessibility
import Qor.KitTest

Item {
    id: root
    width: 400
    height: 500

    Component {
        id: listComponent
        Item {
            property alias list: list
            property alias pull: pull
            property int refreshes: 0
            width: 300
            height: 400
            KitListView {
                id: list
                anchors.fill: parent
                model: 50
                delegate: Rectangle { width: 300; height: 40; color: index % 2 ? "white" : "lightgray"; required property int index }
            }
            KitPullToRefresh {
                id: pull
                anchors.fill: list
                target: list
                onRefresh: parent.refreshes += 1
            }
        }
    }

    TestCase {
        name: "KitPullToRefresh"
        when: windowShown
        property var scene

        function init() {
            scene = createTemporaryObject(listComponent, root)
            waitForRendering(scene)
            scene.forceActiveFocus()
        }
        function pullDown(distance) {
            const l = scene.list
            mousePress(l, 150, 20)
            for (let y = 20; y <= 20 + distance; y += 20) mouseMove(l, 150, y, 10)
            return l
        }

        function test_pullingPastTheThresholdRefreshesOnce() {
            const l = pullDown(240)
            verify(scene.pull.armed)
            verify(findChild(scene.pull, "pullIndicator").visible)
            compare(l.contentY, 0, "the content stays at its top")
            mouseRelease(l, 150, 260)
            compare(scene.refreshes, 1)
            tryVerify(() => !findChild(scene.pull, "pullIndicator").visible, 1000)
        }

        function test_aShortPullDoesNothing() {
            const l = pullDown(60)
            verify(!scene.pull.armed)
            mouseRelease(l, 150, 80)
            compare(scene.refreshes, 0)
        }

        function test_theIndicatorStaysWhileRefreshing() {
            scene.pull.refreshing = true
            verify(findChild(scene.pull, "pullIndicator").visible)
            const l = pullDown(240)
            mouseRelease(l, 150, 260)
            compare(scene.refreshes, 0, "no second refresh while one runs")
            scene.pull.refreshing = false
            tryVerify(() => !findChild(scene.pull, "pullIndicator").visible, 1000)
        }

        function test_keysRefresh() {
            keyClick(Qt.Key_F5)
            compare(scene.refreshes, 1)
            keyClick(Qt.Key_R, Qt.ControlModifier)
            compare(scene.refreshes, 2)
            scene.pull.refreshing = true
            keyClick(Qt.Key_F5)
            compare(scene.refreshes, 2)
        }

        function test_accessiblePressRefreshes() {
            compare(AccessibilityProbe.role(scene.pull), Accessible.Button)
            compare(AccessibilityProbe.name(scene.pull), "Refresh")
            verify(AccessibilityProbe.press(scene.pull))
            compare(scene.refreshes, 1)
        }
    }
}

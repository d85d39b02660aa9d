import QtQuick
import QtTest
import Qor.Kit
import Qor.KitTest

// The glass under the floating tab bar: made only while the bar shows over a usable
// page, and (on a hardware scene graph) the page blurred, shadowed and cut to the pill.
Item {
    id: root
    width: 456
    height: 300

    Component {
        id: sceneComponent
        Item {
            anchors.fill: parent
            property alias page: page
            property alias bar: bar
            // Black on the left half, white on the right: a sharp edge at x 228.
            Item {
                id: page
                anchors.fill: parent
                Rectangle { width: 228; height: parent.height; color: "black" }
                Rectangle { x: 228; width: 228; height: parent.height; color: "white" }
            }
            LiquidTabBar {
                id: bar
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                backdrop: page
            }
        }
    }
    // A page without a background of its own: a small black square on nothing.
    Component {
        id: bareComponent
        Item {
            anchors.fill: parent
            property alias bar: bar
            Item {
                id: bare
                anchors.fill: parent
                Rectangle { x: 200; y: 250; width: 16; height: 16; color: "black" }
            }
            LiquidTabBar {
                id: bar
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                backdrop: bare
            }
        }
    }
    Component {
        id: holderComponent
        Item {
            id: holder
            anchors.fill: parent
            property alias bar: inner
            LiquidTabBar { id: inner; width: 456; backdrop: holder }
        }
    }

    TestCase {
        name: "TabBarGlass"
        when: windowShown

        function init() { TestState.reset() }
        function hardware(item) { return item.GraphicsInfo.api !== GraphicsInfo.Software }

        function test_madeOnlyWhileTheBarShowsOverAPage() {
            const scene = createTemporaryObject(sceneComponent, root)
            const loader = scene.bar.glass
            if (!hardware(scene)) {
                // Nothing to draw it with: it is not made.
                verify(!loader.active)
                compare(loader.item, null)
                return
            }
            tryCompare(loader, "status", Loader.Ready)
            compare(loader.item.objectName, "tabGlass")
            // The desktop layout hides the bar: the glass goes, and does not come back
            // until the bar shows again.
            scene.bar.visible = false
            verify(!loader.active)
            compare(loader.item, null)
            scene.bar.visible = true
            tryCompare(loader, "status", Loader.Ready)
            scene.bar.backdrop = null
            verify(!loader.active)
        }

        function test_hiddenBarNeverMakesIt() {
            const scene = createTemporaryObject(sceneComponent, root, { visible: false })
            wait(50)
            verify(!scene.bar.glass.active)
            compare(scene.bar.glass.status, Loader.Null)
        }

        function test_aBackdropHoldingTheBarIsRefused() {
            const holder = createTemporaryObject(holderComponent, root)
            wait(50)
            verify(!holder.bar.glass.active)
            compare(holder.bar.glass.status, Loader.Null)
        }

        function test_capturesAroundThePillAtHalfTheResolution() {
            const scene = createTemporaryObject(sceneComponent, root)
            if (!hardware(scene))
                skip("shader effects need a hardware scene graph")
            tryCompare(scene.bar.glass, "status", Loader.Ready)
            const glass = scene.bar.glass.item
            const capture = findChild(glass, "tabGlassCapture")
            // The pill with three standard deviations around it, cut to the page; the
            // texture has half as many pixels each way, rounded up.
            tryCompare(glass, "captureRect", Qt.rect(0, 168, 456, 132))
            compare(capture.sourceRect, glass.captureRect)
            compare(capture.textureSize, Qt.size(228, 66))
            // A page that changes both ways, too low for the whole reach: the texture
            // follows in both.
            scene.anchors.fill = undefined
            scene.width = 601
            scene.height = 101
            tryCompare(glass, "captureRect", Qt.rect(0, 0, 601, 101))
            compare(capture.textureSize, Qt.size(301, 51))
        }

        function test_blursTheEdgeUnderThePillShadowsAndCutsIt() {
            TestState.setPlatformDark(true)
            const scene = createTemporaryObject(sceneComponent, root)
            if (!hardware(scene))
                skip("shader effects need a hardware scene graph")
            tryCompare(scene.bar.glass, "status", Loader.Ready)
            // Only the glass: no fill, outline or tabs over it.
            scene.bar.pill.color = "transparent"
            scene.bar.pill.border.width = 0
            waitForRendering(scene)
            const image = grabImage(root)
            const top = scene.bar.y
            const mid = top + 28
            const red = (x, y) => image.red(x, y)
            // Far from the edge (over three standard deviations): the page as it is,
            // darkened by the shadow.
            verify(red(58, mid) <= 2, red(58, mid))
            verify(red(400, mid) > 150 && red(400, mid) < 230, red(400, mid))
            // At the edge: a smooth ramp, where the page jumps from black to white.
            const left = red(224, mid), right = red(232, mid)
            verify(left > 40 && right < 215, left + " " + right)
            verify(right - left < 40, left + " " + right)
            // The shadow lies lower than the bar: the rim at the top is brighter.
            verify(red(400, top + 3) - red(400, mid) > 20, red(400, top + 3) + " " + red(400, mid))
            // Outside the rounded end the page shows untouched.
            compare(red(427, top + 1), 255)
        }

        function test_whatThePageLeavesBareIsThePageColourNotWhatLiesUnder() {
            const scene = createTemporaryObject(bareComponent, root)
            if (!hardware(scene))
                skip("shader effects need a hardware scene graph")
            tryCompare(scene.bar.glass, "status", Loader.Ready)
            scene.bar.pill.color = "transparent"
            scene.bar.pill.border.width = 0
            waitForRendering(scene)
            const image = grabImage(root)
            // The square is blurred into the page colour, not shown sharp through the glass.
            const surface = Theme.colors.surface
            const centre = image.red(208, 258)
            verify(centre > 255 * surface.r * 0.6, centre)
        }
    }
}

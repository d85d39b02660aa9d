import QtQuick
import QtTest
import Qor.Kit
import Qor.KitTest.Accessibility
import Qor.KitTest

Item {
    id: root
    width: 500
    height: 400

    Component {
        id: carouselComponent
        FocusTraversalGroup {
            property alias carousel: carousel
            property alias before: before
            width: 400
            height: 300
            KitButton { id: before; text: "before" }
            KitCarousel {
                id: carousel
                y: 60
                width: 300
                height: 180
                title: "Banners"
                interval: 0
                model: 3
                delegate: Rectangle {
                    required property int index
                    objectName: "page" + index
                    width: PathView.view.width
                    height: PathView.view.height
                    color: ["red", "green", "blue"][index % 3]
                }
            }
        }
    }

    TestCase {
        name: "KitCarousel"
        when: windowShown
        property var scene

        function init() {
            scene = createTemporaryObject(carouselComponent, root)
            waitForRendering(scene)
        }
        function pages() { return findChild(scene.carousel, "carouselPages") }

        function test_dotsArePressableAndNamed() {
            const c = scene.carousel
            verify(findChild(c, "carouselDots").visible)
            const dot2 = findChild(c, "dot2")
            compare(AccessibilityProbe.role(dot2), Accessible.PageTab)
            compare(AccessibilityProbe.name(dot2), "3/3")
            mouseClick(dot2)
            compare(c.currentIndex, 2)
            tryCompare(pages(), "currentIndex", 2)
            verify(AccessibilityProbe.press(findChild(c, "dot0")))
            compare(c.currentIndex, 0)
            compare(AccessibilityProbe.role(c), Accessible.PageTabList)
            compare(AccessibilityProbe.name(c), "Banners")
        }

        function test_leftAndRightLoop() {
            scene.before.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            const c = scene.carousel
            verify(c.activeFocus)
            keyClick(Qt.Key_Right)
            compare(c.currentIndex, 1)
            keyClick(Qt.Key_Left)
            keyClick(Qt.Key_Left)
            compare(c.currentIndex, 2, "before the first page comes the last")
            tryCompare(pages(), "currentIndex", 2)
        }

        function test_swipeTurnsThePage() {
            const c = scene.carousel
            const p = pages()
            mouseDrag(p, 250, 80, -180, 0, Qt.LeftButton, Qt.NoModifier, 20)
            tryCompare(c, "currentIndex", 1)
            mouseDrag(p, 50, 80, 180, 0, Qt.LeftButton, Qt.NoModifier, 20)
            tryCompare(c, "currentIndex", 0)
        }

        function test_advancesByItselfAndPausesWhileFocusedOrHovered() {
            const c = scene.carousel
            c.interval = 100
            verify(c.running)
            tryCompare(c, "currentIndex", 1, 1000)
            c.forceActiveFocus()
            verify(!c.running)
            scene.before.forceActiveFocus()
            verify(c.running)
            mouseMove(c, 100, 50)
            tryVerify(() => !c.running, 1000)
            mouseMove(root, 480, 380)
            tryVerify(() => c.running, 1000)
            c.visible = false
            verify(!c.running)
        }

        function test_aSinglePageHasNoDotsAndDoesNotMove() {
            const c = scene.carousel
            c.model = 1
            c.interval = 50
            verify(!c.looping)
            verify(!c.running)
            verify(!findChild(c, "carouselDots").visible)
            verify(!pages().interactive)
            c.forceActiveFocus()
            keyClick(Qt.Key_Right)
            compare(c.currentIndex, 0)
            wait(120)
            compare(c.currentIndex, 0)
        }

        function test_enterActivatesTheShownPage() {
            const c = scene.carousel
            let got = -1
            c.activated.connect((i) => got = i)
            c.currentIndex = 1
            c.forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(got, 1)
        }
    }
}

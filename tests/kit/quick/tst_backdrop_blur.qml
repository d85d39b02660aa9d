import QtQuick
import QtTest
import Qor.Kit
import Qor.KitTest

// The page behind a sheet or dialog, blurred: captured at half its resolution only on
// a scene graph that runs shaders, and (there) blurred with a standard deviation of 5.
Item {
    id: root
    width: 400
    height: 200

    Component {
        id: sceneComponent
        Item {
            anchors.fill: parent
            property alias page: page
            property alias blur: blur
            // Black with a white lower-right quarter: a sharp edge down at x 200 and
            // one across at y 100.
            Rectangle {
                id: page
                anchors.fill: parent
                color: "black"
                Rectangle { x: 200; y: 100; width: 200; height: 100; color: "white" }
            }
            BackdropBlur {
                id: blur
                source: page
            }
        }
    }

    TestCase {
        name: "BackdropBlur"
        when: windowShown

        function init() { TestState.reset() }
        function hardware(item) { return item.GraphicsInfo.api !== GraphicsInfo.Software }
        function passes(scene) { return findChild(scene.blur, "backdropBlurPasses") }

        function test_capturesOnlyWhereShadersRunAndAtHalfTheResolution() {
            const scene = createTemporaryObject(sceneComponent, root)
            const loader = passes(scene)
            if (!hardware(scene)) {
                // Nothing could draw the blur: the page is not captured at all.
                wait(50)
                verify(!loader.active)
                compare(loader.item, null)
                return
            }
            tryCompare(loader, "status", Loader.Ready)
            const capture = findChild(loader.item, "backdropBlurCapture")
            compare(capture.sourceItem, scene.page)
            compare(capture.textureSize, Qt.size(200, 100))
            // An odd size rounds up; without a page there is nothing to capture.
            scene.anchors.fill = undefined
            scene.width = 301
            scene.height = 51
            compare(capture.textureSize, Qt.size(151, 26))
            scene.blur.source = null
            verify(!loader.active)
        }

        function test_theEdgeBecomesAGaussianRamp() {
            const scene = createTemporaryObject(sceneComponent, root)
            if (!hardware(scene))
                skip("shader effects need a hardware scene graph")
            tryCompare(passes(scene), "status", Loader.Ready)
            waitForRendering(scene)
            const image = grabImage(root)
            // Along a row across the upright edge, and along a column across the
            // level one: both directions are blurred alike.
            const lines = [
                { name: "across", at: (d) => image.red(200 + d, 150) },
                { name: "down", at: (d) => image.red(300, 100 + d) }
            ]
            for (const line of lines) {
                const at = line.at
                // Over three standard deviations away: the page as it is.
                verify(at(-30) <= 3, line.name + " " + at(-30))
                verify(at(30) >= 252, line.name + " " + at(30))
                // One standard deviation either side of the edge: about 16 % and 84 %
                // of white; at the edge itself, about half.
                verify(at(-5) > 20 && at(-5) < 70, line.name + " " + at(-5))
                verify(at(5) > 185 && at(5) < 235, line.name + " " + at(5))
                verify(at(-1) > 95 && at(0) < 160, line.name + " " + at(-1) + " " + at(0))
            }
        }
    }
}

import QtQuick
import QtTest
import Qor.Kit
import Qor.KitTest

Item {
    id: root
    width: 400
    height: 300

    Component { id: iconComponent; CommonExpandIcon {} }
    Component { id: starComponent; StarPainter { width: 40; height: 40; points: 5; color: "red" } }
    Component { id: loadingComponent; CommonCircleLoading { width: 40; height: 40 } }
    Component {
        id: maskComponent
        DisabledMask {
            property alias inner: r
            Rectangle { id: r; width: 30; height: 30; property int counter: 0 }
        }
    }
    Component {
        id: pressComponent
        EffectGestureDetector {
            width: 100
            height: 40
            property int longPresses: 0
            onLongPress: longPresses += 1
            Rectangle { anchors.fill: parent }
        }
    }
    Component {
        id: silentPressComponent
        EffectGestureDetector { width: 100; height: 40; Rectangle { anchors.fill: parent } }
    }
    // A control inside: it keeps its taps and its own long press.
    Component {
        id: cardPressComponent
        EffectGestureDetector {
            width: 100
            height: 60
            property alias card: card
            property int longPresses: 0
            onLongPress: longPresses += 1
            CommonCard {
                id: card
                anchors.fill: parent
                text: "card"
                property int clicks: 0
                property int holds: 0
                onClicked: clicks += 1
                onPressAndHold: holds += 1
            }
        }
    }
    Component {
        id: rotationComponent
        FadeRotationScaleBox {
            property int k: 0
            key: k
            width: 40
            height: 40
            sourceComponent: Rectangle { implicitWidth: 20; implicitHeight: 20 }
        }
    }
    Component {
        id: maskedColoursComponent
        DisabledMask {
            disabled: true
            Row {
                Rectangle { width: 20; height: 20; color: "white" }
                Rectangle { width: 20; height: 20; color: "black" }
                Rectangle { width: 20; height: 20; color: "#ff0000" }
            }
        }
    }
    Component {
        id: swatchComponent
        Rectangle { width: 20; height: 20; color: Theme.colors.primary }
    }

    Component { id: spyComponent; SignalSpy {} }

    TestCase {
        name: "Effects"
        when: windowShown

        function init() { TestState.reset() }

        function test_expandIconAngles() {
            const collapsed = createTemporaryObject(iconComponent, root)
            compare(collapsed.rotation, 0)
            const expanded = createTemporaryObject(iconComponent, root, { isExpanded: true })
            compare(expanded.rotation, 180)
            collapsed.isExpanded = true
            verify(collapsed.turning)
            tryCompare(collapsed, "rotation", 180, 1000)
            expanded.isExpanded = false
            tryCompare(expanded, "rotation", 0, 1000)
            compare(collapsed.text, Icons.glyph("expand_more"))
        }

        function test_loadingBreathesBetweenThreeAndNine() {
            const loading = createTemporaryObject(loadingComponent, root)
            verify(loading.running)
            let low = 9, high = 3
            for (let i = 0; i < 40; ++i) {
                wait(50)
                low = Math.min(low, loading.points)
                high = Math.max(high, loading.points)
            }
            verify(low >= 3 && high <= 9)
            verify(high - low > 3)
        }

        function test_starRepaintsOnlyOnChange() {
            const star = createTemporaryObject(starComponent, root)
            const points = createTemporaryObject(spyComponent, root, { target: star, signalName: "pointsChanged" })
            const colour = createTemporaryObject(spyComponent, root, { target: star, signalName: "colorChanged" })
            star.points = 5
            star.color = "red"
            compare(points.count, 0)
            compare(colour.count, 0)
            star.points = 5.5
            star.color = "blue"
            compare(points.count, 1)
            compare(colour.count, 1)
        }

        function test_maskKeepsTheContent() {
            const mask = createTemporaryObject(maskComponent, root)
            const inner = mask.inner
            inner.counter = 7
            mask.disabled = true
            compare(mask.inner, inner)
            compare(mask.inner.counter, 7)
            mask.disabled = false
            compare(mask.inner.counter, 7)
        }

        function test_longPressShrinksAndRestores() {
            for (const component of [pressComponent, silentPressComponent]) {
                const press = createTemporaryObject(component, root)
                mousePress(press, 50, 20)
                tryCompare(press, "pressScale", 0.95, 2000)
                if (press.longPresses !== undefined) compare(press.longPresses, 1)
                mouseRelease(press, 50, 20)
                compare(press.pressScale, 1.0)
            }
        }

        function test_longPressOverAControlShrinksAndLeavesItsTapsToIt() {
            const press = createTemporaryObject(cardPressComponent, root)
            mouseClick(press, 50, 30)
            compare(press.card.clicks, 1)
            compare(press.pressScale, 1.0)
            mousePress(press, 50, 30)
            tryCompare(press, "pressScale", 0.95, 2000)
            compare(press.longPresses, 1)
            tryCompare(press.card, "holds", 1, 1000)
            mouseRelease(press, 50, 30)
            compare(press.pressScale, 1.0)
            // A long press is not a tap as well.
            compare(press.card.clicks, 1)
        }

        function test_rotationBoxOvershootsThenSettlesOnAFullTurn() {
            const box = createTemporaryObject(rotationComponent, root)
            box.k = 1
            const slot = box.currentSlot
            tryCompare(box, "leavingCount", 0, 1000)
            compare(slot.scale, 1)
            compare(slot.rotation, 360)
            // Late in the entry ease-out-back carries the scale past 1.
            slot.f = 0.8
            verify(slot.scale > 1.0, "scale " + slot.scale)
        }

        // Without shaders the content would not be drawn through the filter at all: it
        // fades instead, and stands unfaded while enabled.
        function test_maskWithoutShadersFadesTheContent() {
            const mask = createTemporaryObject(maskComponent, root)
            waitForRendering(mask)
            const wrapper = mask.inner.parent
            const shaders = mask.GraphicsInfo.api !== GraphicsInfo.Software
            compare(wrapper.opacity, 1)
            verify(!wrapper.layer.enabled)
            mask.disabled = true
            compare(wrapper.layer.enabled, shaders)
            compare(wrapper.opacity, shaders ? 1 : 0.38)
            mask.disabled = false
            compare(wrapper.opacity, 1)
            verify(!wrapper.layer.enabled)
        }

        function test_maskIsBrightenedGreyscale() {
            const mask = createTemporaryObject(maskedColoursComponent, root)
            if (mask.GraphicsInfo.api === GraphicsInfo.Software)
                skip("shader effects need a hardware scene graph")
            waitForRendering(mask)
            const image = grabImage(mask)
            const near = (c, v) => Math.abs(c * 255 - v) <= 2
            const white = image.pixel(10, 10), black = image.pixel(30, 10), red = image.pixel(50, 10)
            verify(near(white.r, 255) && near(white.g, 255) && near(white.b, 255), "white " + white)
            verify(near(black.r, 30) && near(black.g, 30) && near(black.b, 30), "black " + black)
            // Red: 0.2126 of 255 plus 30 in every channel.
            verify(near(red.r, 84) && near(red.g, 84) && near(red.b, 84), "red " + red)
        }

        function test_brightnessAndSeedRecolourALiveItem() {
            const swatch = createTemporaryObject(swatchComponent, root)
            const light = swatch.color.toString()
            TestState.setPlatformDark(true)
            verify(Theme.dark)
            verify(swatch.color.toString() !== light)
            const dark = swatch.color.toString()
            Theme.setPrimaryColor("#795548")
            verify(swatch.color.toString() !== dark)
            Theme.setThemeMode("light")
            verify(!Theme.dark)
            verify(swatch.color.toString() !== light)   // another seed's light primary
        }
    }
}

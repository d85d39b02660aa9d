import QtQuick
import QtTest
import Qor.Kit
import Qor.KitTest

Item {
    id: root
    width: 400
    height: 300

    Component { id: iconComponent; CommonExpandIcon {} }
    Component { id: loadingComponent; CommonCircleLoading { width: 40; height: 40 } }
    Component {
        id: maskComponent
        DisabledMask {
            property alias inner: r
            Rectangle { id: r; width: 30; height: 30; property int counter: 0 }
        }
    }
    Component {
        id: swatchComponent
        Rectangle { width: 20; height: 20; color: Theme.colors.primary }
    }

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

import QtQuick
import QtTest
import Qor.Kit
import Qor.KitTest.Accessibility
import Qor.Kit.Gallery
import Qor.KitTest

Item {
    id: root
    width: 1000
    height: 800

    Component { id: galleryComponent; CollectionGallery {} }

    TestCase {
        name: "CollectionGallery"
        when: windowShown

        function walk(item, out) {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child.activeFocusOnTab && child.visible) out.push(child)
                walk(child, out)
            }
            return out
        }

        function cleanup() { TestState.reset() }

        function test_everyControlHasRoleAndName_data() {
            return [{ tag: "desktop light", width: 1000, height: 700, dark: false },
                    { tag: "mobile dark", width: 420, height: 800, dark: true }]
        }
        function test_everyControlHasRoleAndName(data) {
            TestState.setPlatformDark(data.dark)
            const page = createTemporaryObject(galleryComponent, root, { width: data.width, height: data.height })
            compare(page.narrow, data.width < 600)
            waitForRendering(page)
            tryVerify(() => findChild(page, "listRows").children.length > 0 && findChild(page, "panelRows") !== null, 2000)
            const controls = walk(page, [])
            verify(controls.length > 5, "found " + controls.length)
            const missing = []
            for (const c of controls) {
                if (AccessibilityProbe.role(c) <= 0 || !AccessibilityProbe.name(c))
                    missing.push(c.toString() + " '" + (c.text || "") + "'")
            }
            compare(missing, [])
        }

        function test_aCardFocusedInTheGridIsScrolledIntoThePage() {
            const page = createTemporaryObject(galleryComponent, root, { width: 420, height: 800 })
            waitForRendering(page)
            const grid = findChild(page, "cardGrid")
            grid.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            const focused = grid.Window.activeFocusItem
            let p = focused
            while (p && p !== grid.contentItem) p = p.parent
            verify(p !== null && focused !== grid, "a card in the grid has focus")
            tryVerify(() => {
                const f = page.flickable
                const r = focused.mapToItem(f, 0, 0, focused.width, focused.height)
                return r.y >= 0 && r.y + r.height <= f.height
            }, 1000, "the card Tab focuses in the grid is on the page's screen")
        }
    }
}

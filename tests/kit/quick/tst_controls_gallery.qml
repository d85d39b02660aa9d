import QtQuick
import QtTest
import Qor.Kit
import Qor.Kit.Gallery

Item {
    id: root
    width: 1000
    height: 700

    Component { id: galleryComponent; ControlsGallery {} }

    TestCase {
        name: "ControlsGallery"
        when: windowShown

        function walk(item, out) {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child.activeFocusOnTab && child.visible) out.push(child)
                walk(child, out)
            }
            return out
        }

        function test_everyFocusableControlHasRoleAndName_data() {
            return [{ tag: "desktop", width: 1000, height: 700 }, { tag: "mobile", width: 420, height: 800 }]
        }
        function test_everyFocusableControlHasRoleAndName(data) {
            const page = createTemporaryObject(galleryComponent, root, { width: data.width, height: data.height })
            waitForRendering(page)
            const controls = walk(page, [])
            verify(controls.length > 10, "found " + controls.length)
            const missing = []
            for (const c of controls) {
                if (c.Accessible.role === Accessible.NoRole || !c.Accessible.name)
                    missing.push(c.toString() + " '" + (c.text || "") + "'")
            }
            compare(missing, [])
        }
    }
}

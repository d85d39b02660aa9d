import QtQuick
import QtTest
import Qor.Kit
import Qor.Kit.Gallery

Item {
    id: root
    width: 1000
    height: 700

    Component {
        id: galleryComponent
        KitGallery { anchors.fill: parent }
    }

    TestCase {
        name: "GalleryAccessibility"
        when: windowShown

        function walk(item, out) {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child.activeFocusOnTab) out.push(child)
                walk(child, out)
            }
            return out
        }

        function test_everyFocusableControlHasRoleAndName() {
            const gallery = createTemporaryObject(galleryComponent, root)
            waitForRendering(gallery)
            const controls = walk(gallery, [])
            verify(controls.length > 20, "found " + controls.length)
            const missing = []
            for (const c of controls) {
                if (c.Accessible.role === Accessible.NoRole || !c.Accessible.name)
                    missing.push(c.toString() + " '" + (c.text || "") + "'")
            }
            compare(missing, [])
        }

        function test_variantButtonsRecolour() {
            const gallery = createTemporaryObject(galleryComponent, root)
            const before = Theme.colors.primary.toString()
            const button = findChild(gallery, "variant-monochrome")
            verify(button)
            compare(button.Accessible.name, "Monochrome")
            mouseClick(button)
            compare(Theme.schemeVariant, "monochrome")
            verify(Theme.colors.primary.toString() !== before)
            Theme.setSchemeVariant("content")
        }
    }
}

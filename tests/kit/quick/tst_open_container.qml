import QtQuick
import QtTest
import Qor.Kit

Item {
    id: root
    width: 1000
    height: 700

    Component {
        id: navComponent
        Navigator {}
    }
    Component {
        id: listPage
        Item {
            OpenContainer {
                objectName: "row"
                x: 100; y: 200; width: 300; height: 56
                closedComponent: Component { KitText { text: "Row" } }
                openComponent: Component { Rectangle { objectName: "detail"; color: "transparent" } }
            }
        }
    }
    SignalSpy { id: closedSpy; signalName: "closed" }

    TestCase {
        name: "OpenContainer"
        when: windowShown

        function setUp() {
            const nav = createTemporaryObject(navComponent, root, { width: 1000, height: 700 })
            nav.resetPages([listPage])
            nav.forceActiveFocus()
            const row = findChild(nav.pages.currentItem, "row")
            closedSpy.target = row
            closedSpy.clear()
            return { nav: nav, row: row }
        }

        function test_growsFromTheRowAndKeepsItsPlace() {
            const s = setUp()
            mouseClick(s.row)
            verify(s.row.isOpen)
            const layer = s.nav.routeItem(s.nav.model.top)
            const surface = findChild(layer, "containerSurface")
            layer.t = 0
            compare(Qt.rect(surface.x, surface.y, surface.width, surface.height), Qt.rect(100, 200, 300, 56))
            // The row's place stays taken while its element is hidden.
            compare(s.row.width, 300)
            compare(findChild(s.row, "closedElement").opacity, 0)
            tryCompare(layer, "shown", true)
            compare(Qt.rect(surface.x, surface.y, surface.width, surface.height), Qt.rect(0, 0, 1000, 700))
            compare(findChild(layer, "containerPage").opacity, 1)
        }

        function test_closeCarriesTheValueAndBackNone() {
            const s = setUp()
            s.row.open()
            tryCompare(s.nav.routeItem(s.nav.model.top), "shown", true)
            s.row.closeContainer(7)
            compare(closedSpy.count, 1)
            compare(closedSpy.signalArguments[0][0], 7)
            verify(!s.row.isOpen)
            s.row.open()
            tryCompare(s.nav.routeItem(s.nav.model.top), "shown", true)
            keyClick(Qt.Key_Escape)
            compare(closedSpy.count, 2)
            compare(closedSpy.signalArguments[1][0], undefined)
            tryCompare(findChild(s.row, "closedElement"), "opacity", 1)
        }

        function test_turningBackMidOpeningDoesNotJump() {
            const s = setUp()
            s.row.open()
            const layer = s.nav.routeItem(s.nav.model.top)
            const page = findChild(layer, "containerPage")
            tryVerify(() => layer.t > 0)
            const before = layer.t
            keyClick(Qt.Key_Escape)
            // Turned back before the end: the opening sequence goes on backwards.
            compare(layer.interrupted, before < 1)
            if (layer.interrupted)
                compare(page.opacity, FrameRules.containerOpenOpacity(layer.t, false, false))
        }
    }
}

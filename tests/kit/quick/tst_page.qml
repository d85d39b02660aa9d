import QtQuick
import QtTest
import Qor.Kit
import Qor.KitTest.Accessibility
import Qor.KitTest

Item {
    id: root
    width: 600
    height: 600

    // A page 300 high holding twelve buttons 60 high, 20 apart.
    Component {
        id: pageComponent
        KitPage {
            id: page
            width: 400
            height: 300
            title: "Settings"
            revealMargin: 16
            property var buttons: column.children
            Column {
                id: column
                width: parent.width
                spacing: 20
                Repeater {
                    model: 12
                    KitButton {
                        required property int index
                        objectName: "button" + index
                        text: "button " + index
                        height: 60
                    }
                }
            }
        }
    }

    // A list between two buttons whose Tab walks the rows.
    Component {
        id: listComponent
        FocusTraversalGroup {
            property alias list: list
            property alias before: before
            property alias after: after
            width: 300
            height: 400
            KitButton { id: before; text: "before" }
            KitListView {
                id: list
                y: 50
                width: 300
                height: 200
                tabByRow: true
                model: 50
                delegate: KitButton {
                    required property int index
                    objectName: "row"
                    width: ListView.view.width
                    height: 40
                    text: "row " + index
                }
            }
            KitButton { id: after; text: "after"; y: 300 }
        }
    }

    // A list whose rows hold a control of their own besides the row.
    Component {
        id: innerListComponent
        FocusTraversalGroup {
            property alias list: list
            property alias before: before
            width: 300
            height: 400
            KitButton { id: before; text: "before" }
            KitListView {
                id: list
                y: 50
                width: 300
                height: 200
                tabByRow: true
                model: 20
                delegate: FocusScope {
                    required property int index
                    width: ListView.view.width
                    height: 40
                    KitButton { objectName: "row"; property int index: parent.index; focus: true; text: "row " + index }
                    CommonChip { objectName: "chip"; property int index: parent.index; x: 150; text: "chip " + index }
                }
            }
        }
    }

    // A list with a control in its header, above the rows.
    Component {
        id: headerListComponent
        FocusTraversalGroup {
            property alias list: list
            property alias before: before
            width: 300
            height: 400
            KitButton { id: before; text: "before" }
            KitListView {
                id: list
                y: 50
                width: 300
                height: 200
                tabByRow: true
                model: 20
                header: KitButton { objectName: "headerButton"; text: "header" }
                delegate: KitButton {
                    required property int index
                    objectName: "row"
                    width: ListView.view.width
                    height: 40
                    text: "row " + index
                }
            }
        }
    }

    TestCase {
        name: "KitPage"
        when: windowShown

        function shownWithMargin(page, item, margin) {
            const f = page.flickable
            const r = item.mapToItem(f, 0, 0, item.width, item.height)
            return r.y >= margin - 0.5 && r.y + r.height <= f.height - margin + 0.5
        }
        function button(page, i) { return findChild(page, "button" + i) }

        function test_tabKeepsTheFocusedItemOnScreen() {
            const page = createTemporaryObject(pageComponent, root)
            page.flickable.revealDuration = 0
            button(page, 0).forceActiveFocus()
            for (let i = 1; i < 12; ++i) {
                keyClick(Qt.Key_Tab)
                const b = button(page, i)
                verify(b.activeFocus)
                tryVerify(() => shownWithMargin(page, b, 16), 1000, "button " + i + " shown")
            }
            const f = page.flickable
            tryVerify(() => Math.abs(f.contentY - (f.contentHeight - f.height)) < 0.5, 1000, "the last one at the end")
            for (let i = 10; i >= 0; --i) {
                keyClick(Qt.Key_Tab, Qt.ShiftModifier)
                tryVerify(() => shownWithMargin(page, button(page, i), 16), 1000, "button " + i + " shown")
            }
            tryVerify(() => Math.abs(f.contentY) < 0.5, 1000, "the first one at the top")
        }

        function test_arrowsKeepTheFocusedItemOnScreenToo() {
            const page = createTemporaryObject(pageComponent, root)
            button(page, 0).forceActiveFocus()
            for (let i = 0; i < 6; ++i) keyClick(Qt.Key_Down)
            verify(button(page, 6).activeFocus)
            tryVerify(() => shownWithMargin(page, button(page, 6), 16), 1000)
        }

        function test_anItemAlreadyShownDoesNotScroll() {
            const page = createTemporaryObject(pageComponent, root)
            button(page, 1).forceActiveFocus()
            wait(200)
            compare(page.flickable.contentY, 0)
        }

        function test_pageIsANamedPane() {
            const page = createTemporaryObject(pageComponent, root)
            compare(page.Accessible.role, Accessible.Pane)
            compare(AccessibilityProbe.name(page), "Settings")
        }

        // Tab by row in a virtualised list.
        function focusedRow(list) {
            const item = list.Window.activeFocusItem
            return item && item.objectName === "row" ? item.index : -1
        }
        function rowShown(list, i) {
            const item = list.itemAtIndex(i)
            if (!item) return false
            const r = item.mapToItem(list, 0, 0, item.width, item.height)
            return r.y >= -0.5 && r.y + r.height <= list.height + 0.5
        }

        function test_tabWalksTheRowsOfAVirtualisedList() {
            const s = createTemporaryObject(listComponent, root)
            s.before.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            compare(focusedRow(s.list), 0)
            for (let i = 1; i <= 12; ++i) {
                keyClick(Qt.Key_Tab)
                compare(focusedRow(s.list), i)
                verify(rowShown(s.list, i), "row " + i + " on screen")
                verify(s.list.Window.activeFocusItem.visualFocus, "row " + i + " shows its keyboard focus")
            }
            keyClick(Qt.Key_Tab, Qt.ShiftModifier)
            compare(focusedRow(s.list), 11)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            compare(focusedRow(s.list), 13)
            compare(s.list.currentIndex, 13)
        }

        // Tab reaches a row's own control before the next row, and Shift+Tab comes back.
        function test_tabVisitsTheControlsInsideARow() {
            const s = createTemporaryObject(innerListComponent, root)
            s.before.forceActiveFocus()
            const focused = () => s.list.Window.activeFocusItem
            const at = () => focused().objectName + " " + focused().index
            keyClick(Qt.Key_Tab)
            compare(at(), "row 0")
            keyClick(Qt.Key_Tab)
            compare(at(), "chip 0")
            keyClick(Qt.Key_Tab)
            compare(at(), "row 1")
            keyClick(Qt.Key_Tab)
            compare(at(), "chip 1")
            keyClick(Qt.Key_Tab, Qt.ShiftModifier)
            compare(at(), "row 1")
            // Backwards the order is the same reversed: the row before's own control first.
            keyClick(Qt.Key_Tab, Qt.ShiftModifier)
            compare(at(), "chip 0")
            keyClick(Qt.Key_Tab, Qt.ShiftModifier)
            compare(at(), "row 0")
        }

        // The header's control takes Tab before the first row, Shift+Tab after it.
        function test_tabReachesTheHeaderBeforeTheRows() {
            const s = createTemporaryObject(headerListComponent, root)
            s.before.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            compare(s.list.Window.activeFocusItem.objectName, "headerButton")
            keyClick(Qt.Key_Tab)
            compare(focusedRow(s.list), 0)
            keyClick(Qt.Key_Tab)
            compare(focusedRow(s.list), 1)
            keyClick(Qt.Key_Tab, Qt.ShiftModifier)
            keyClick(Qt.Key_Tab, Qt.ShiftModifier)
            compare(s.list.Window.activeFocusItem.objectName, "headerButton")
            keyClick(Qt.Key_Tab, Qt.ShiftModifier)
            verify(s.before.activeFocus, "before the header: the item before the list")
        }

        function test_tabLeavesPastTheEndsAndComesBackOnTheCurrentRow() {
            const s = createTemporaryObject(listComponent, root)
            s.list.currentIndex = 48
            s.list.positionViewAtEnd()
            s.list.forceActiveFocus()
            compare(focusedRow(s.list), 48)
            keyClick(Qt.Key_Tab)
            compare(focusedRow(s.list), 49)
            keyClick(Qt.Key_Tab)
            verify(s.after.activeFocus, "past the last row: the item after the list")
            keyClick(Qt.Key_Tab, Qt.ShiftModifier)
            compare(focusedRow(s.list), 49, "back in on the current row")
            s.list.currentIndex = 0
            s.list.positionViewAtBeginning()
            s.list.forceActiveFocus()
            keyClick(Qt.Key_Tab, Qt.ShiftModifier)
            verify(s.before.activeFocus, "before the first row: the item before the list")
        }

        function test_aPressedRowIsWhereTabGoesOnFrom() {
            const s = createTemporaryObject(listComponent, root)
            waitForRendering(s.list)
            mouseClick(s.list.itemAtIndex(3))
            keyClick(Qt.Key_Tab)
            compare(focusedRow(s.list), 4)
        }
    }
}

import QtQuick
import QtTest
import Qor.Kit

Item {
    id: root
    width: 420
    height: 700

    Component { id: pageComponent; ListInputPage { anchors.fill: parent; title: "Page" } }

    TestCase {
        name: "ListInputPage"
        when: windowShown

        function test_empty_list_shows_no_data_and_only_add() {
            const page = createTemporaryObject(pageComponent, root)
            page.model.setList([])
            compare(findChild(page, "addButton").visible, true)
            compare(findChild(page, "resetButton").visible, false)
            compare(findChild(page, "deleteButton").visible, false)
            compare(findChild(page, "pageScroller").visible, false)
        }

        function test_selection_mode_and_back() {
            const page = createTemporaryObject(pageComponent, root)
            page.model.setList(["a", "b", "c"])
            const spy = createTemporaryObject(spyComponent, root, { target: page, signalName: "done" })
            const list = findChild(page, "pageScroller")
            waitForRendering(list)
            const check = findChild(list.itemAtIndex(1), "rowCheck")
            mouseClick(check)
            compare(page.model.selectionMode, true)
            compare(findChild(page, "deleteButton").visible, true)
            compare(findChild(page, "addButton").text, "Select all")
            mouseClick(findChild(page, "addButton"))
            compare(page.model.selectedCount, 3)
            page.goBack()
            compare(spy.count, 0)
            compare(page.model.selectionMode, false)
            page.goBack()
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], ["a", "b", "c"])
        }

        function test_tap_edits_and_refuses_an_existing_text() {
            const page = createTemporaryObject(pageComponent, root)
            page.model.setList(["a", "b", "c"])
            const list = findChild(page, "pageScroller")
            waitForRendering(list)
            mouseClick(list.itemAtIndex(1), 40, 10)
            const editor = findChild(page, "editor")
            verify(editor.visible)
            compare(editor.row, 1)
            findChild(editor, "keyField").text = "c"
            compare(editor.keyError, "Current Value already exists")
            findChild(editor, "keyField").text = "b"
            compare(editor.keyError, "")
        }

        function test_long_press_drag_reorders() {
            const page = createTemporaryObject(pageComponent, root)
            page.model.setList(["a", "b", "c"])
            const list = findChild(page, "pageScroller")
            waitForRendering(list)
            const first = list.itemAtIndex(0)
            const last = list.itemAtIndex(2)
            mousePress(first, 40, first.height / 2)
            wait(1000)
            verify(findChild(page, "liftedRow").visible)
            const target = last.mapToItem(first, 40, last.height - 4)
            mouseMove(first, 40, target.y, 10, Qt.LeftButton)
            mouseRelease(first, 40, target.y)
            compare(page.model.list(), ["b", "c", "a"])
            verify(!findChild(page, "liftedRow").visible)
            compare(findChild(page, "resetButton").visible, true)
        }
    }
    Component { id: spyComponent; SignalSpy {} }
}

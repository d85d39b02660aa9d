import QtQuick
import QtTest
import Qor.Kit
import Qor.KitTest.Accessibility

Item {
    id: root
    width: 420
    height: 700

    Component { id: pageComponent; ListInputPage { anchors.fill: parent; title: "Page" } }
    Component { id: navComponent; Navigator {} }
    Component { id: navPage; ListInputPage { title: "Page" } }
    Component { id: blank; Item {} }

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

        // The page on a navigator, so that its dialogs can open.
        function placed(items, mapMode) {
            const nav = createTemporaryObject(navComponent, root, { width: root.width, height: root.height })
            nav.resetPages([navPage])
            const page = nav.routeItem(nav.currentPageRoute).content
            page.mapMode = mapMode === true
            if (mapMode) page.model.setPairList(items)
            else page.model.setList(items)
            const list = findChild(page, "pageScroller")
            if (items.length > 0) waitForRendering(list)
            return { nav: nav, page: page, list: list }
        }
        // App-bar actions: their row lays them out again when one shows or hides.
        function press(page, name) {
            const button = findChild(page, name)
            verify(button.visible)
            waitForItemPolished(button.parent)
            mouseClick(button)
        }
        function frontDialog(nav) {
            tryVerify(() => nav.model.top !== nav.currentPageRoute)
            const layer = nav.routeItem(nav.model.top)
            tryCompare(layer, "shown", true)
            return layer.content
        }

        function test_tap_edits_and_refuses_an_existing_text() {
            const s = placed(["a", "b", "c"])
            mouseClick(s.list.itemAtIndex(1), 40, 10)
            const d = frontDialog(s.nav)
            compare(d.objectName, "addDialog")
            compare(d.title, "Edit")
            compare(d.valueInput.text, "b")
            d.valueInput.text = "c"
            d.submit()
            compare(d.valueError, "Current Value already exists")
            compare(s.page.model.list(), ["a", "b", "c"])
            d.valueInput.text = "d"
            d.submit()
            compare(s.page.model.list(), ["a", "d", "c"])
        }

        function test_add_through_the_add_dialog() {
            const s = placed([])
            press(s.page, "addButton")
            let d = frontDialog(s.nav)
            compare(d.title, "Add")
            compare(d.keyField, null)
            d.valueInput.text = "example.com"
            mouseClick(findChild(d, "confirmButton"))
            compare(s.page.model.list(), ["example.com"])
            verify(findChild(s.page, "resetButton").visible)

            // A dismissed dialog adds nothing (once the closed one has faded out).
            wait(300)
            press(s.page, "addButton")
            d = frontDialog(s.nav)
            d.valueInput.text = "other"
            s.nav.back()
            tryCompare(s.nav.model, "top", s.nav.currentPageRoute)
            compare(s.page.model.list(), ["example.com"])
        }

        function test_map_mode_adds_key_and_value() {
            const s = placed([{ key: "k", value: "v" }], true)
            press(s.page, "addButton")
            const d = frontDialog(s.nav)
            verify(d.keyField !== null)
            d.keyInput.text = "k"
            d.valueInput.text = "w"
            d.submit()
            verify(d.keyError !== "")
            d.keyInput.text = "k2"
            d.submit()
            compare(s.page.model.pairList(), [{ key: "k", value: "v" }, { key: "k2", value: "w" }])
        }

        function test_back_on_a_navigator_ends_selection_first() {
            const s = placed(["a", "b"])
            const spy = createTemporaryObject(spyComponent, root, { target: s.page, signalName: "done" })
            s.page.model.toggleSelected(0)
            s.nav.back()
            compare(spy.count, 0)
            compare(s.page.model.selectionMode, false)
            s.nav.back()
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], ["a", "b"])
        }

        function test_reset_asks_first() {
            const s = placed(["a", "b"])
            s.page.model.move(0, 1)
            press(s.page, "resetButton")
            let d = frontDialog(s.nav)
            compare(d.objectName, "messageDialog")
            mouseClick(findChild(d, "cancelButton"))
            compare(s.page.model.list(), ["b", "a"])
            wait(300)
            press(s.page, "resetButton")
            d = frontDialog(s.nav)
            mouseClick(findChild(d, "confirmButton"))
            compare(s.page.model.list(), ["a", "b"])
        }

        // Ctrl+Up and Ctrl+Down on the focused row move it one place and keep the focus
        // on it; the assistive increase and decrease actions do the same; the page
        // hands the new order back.
        function test_keyboard_and_assistive_actions_reorder() {
            const s = placed(["a", "b", "c"])
            const spy = createTemporaryObject(spyComponent, root, { target: s.page, signalName: "done" })
            s.list.itemAtIndex(0).forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Down, Qt.ControlModifier)
            compare(s.page.model.list(), ["b", "a", "c"])
            tryVerify(() => s.list.itemAtIndex(1) && s.list.itemAtIndex(1).activeFocus)
            keyClick(Qt.Key_Down, Qt.ControlModifier)
            compare(s.page.model.list(), ["b", "c", "a"])
            tryVerify(() => s.list.itemAtIndex(2) && s.list.itemAtIndex(2).activeFocus)
            // The last row goes no further down.
            keyClick(Qt.Key_Down, Qt.ControlModifier)
            compare(s.page.model.list(), ["b", "c", "a"])
            keyClick(Qt.Key_Up, Qt.ControlModifier)
            compare(s.page.model.list(), ["b", "a", "c"])
            tryVerify(() => s.list.itemAtIndex(1) && s.list.itemAtIndex(1).activeFocus)
            AccessibilityProbe.setActive(true)
            try {
                verify(AccessibilityProbe.doAction(s.list.itemAtIndex(1), "Decrease"))
                compare(s.page.model.list(), ["a", "b", "c"])
                verify(AccessibilityProbe.doAction(s.list.itemAtIndex(0), "Increase"))
                compare(s.page.model.list(), ["b", "a", "c"])
            } finally {
                AccessibilityProbe.setActive(false)
            }
            s.nav.back()
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], ["b", "a", "c"])
        }

        // A tap beside the page in its side sheet is Back: selection mode ends first,
        // then the page hands its edits back and closes.
        function test_a_barrier_tap_hands_the_edits_back() {
            const nav = createTemporaryObject(navComponent, root, { width: 1000, height: 700 })
            nav.resetPages([blank])
            let got = "unset"
            const id = nav.showExtend(navPage, {}, (r) => { got = r }, 400, false)
            const layer = nav.routeItem(id)
            tryCompare(layer, "shown", true)
            const page = layer.content
            page.model.setList(["a"])
            const spy = createTemporaryObject(spyComponent, root, { target: page, signalName: "done" })
            page.model.commit(-1, "b", "")
            page.model.toggleSelected(0)
            const barrier = findChild(layer, "sideSheetBarrier")
            mouseClick(barrier, 5, 5)
            compare(page.model.selectionMode, false)
            verify(nav.model.isOpen(id))
            compare(spy.count, 0)
            mouseClick(barrier, 5, 5)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], ["a", "b"])
            verify(!nav.model.isOpen(id))
        }

        // A row dragged to the bottom edge of a long list scrolls the list under it.
        function test_a_drag_at_the_edge_scrolls_the_list() {
            const page = createTemporaryObject(pageComponent, root)
            const items = []
            for (let i = 0; i < 40; ++i) items.push("row " + i)
            page.model.setList(items)
            const list = findChild(page, "pageScroller")
            waitForRendering(list)
            const row = list.itemAtIndex(0)
            mousePress(row, 40, row.height / 2)
            wait(1000)
            verify(findChild(page, "liftedRow").visible)
            const bottom = list.mapToItem(row, 40, list.height - 10)
            mouseMove(row, 40, bottom.y, 10, Qt.LeftButton)
            const before = list.contentY
            tryVerify(() => list.contentY > before + 100, 3000, "contentY " + list.contentY)
            mouseRelease(row, 40, bottom.y)
            verify(list.contentY <= list.contentHeight - list.height + list.bottomMargin + 1)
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

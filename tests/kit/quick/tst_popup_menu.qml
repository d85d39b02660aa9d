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
        id: blankPage
        Item {}
    }
    Component {
        id: boxComponent
        CommonPopupBox {
            IconButton { iconName: "more_vert"; text: "More"; onClicked: parent.parent.open() }
        }
    }

    TestCase {
        name: "PopupMenu"
        when: windowShown

        function makeNav() {
            const nav = createTemporaryObject(navComponent, root, { width: 1000, height: 700 })
            nav.resetPages([blankPage])
            return nav
        }
        function openAt(nav, x, y, items) {
            const box = createTemporaryObject(boxComponent, nav, { x: x, y: y, items: items })
            box.open()
            const layer = nav.routeItem(nav.model.top)
            tryCompare(layer, "shown", true)
            return { box: box, layer: layer, card: findChild(layer, "popupCard") }
        }
        function entries(n) {
            const out = []
            for (let i = 0; i < n; ++i)
                out.push({ label: "Entry " + i, onPressed: () => {} })
            return out
        }

        function test_placementNearEachEdge_data() {
            return [
                { tag: "middle", x: 500, y: 300 },
                { tag: "right", x: 980, y: 300 },
                { tag: "bottom", x: 500, y: 690 },
                { tag: "left", x: 0, y: 300 },
                { tag: "top", x: 500, y: 0 },
            ]
        }
        function test_placementNearEachEdge(data) {
            const nav = makeNav()
            const m = openAt(nav, data.x, data.y, entries(3))
            const card = m.card
            // Right edge at the trigger's left + 48 unless that leaves under 16 px.
            compare(card.x, Math.max(0, Math.min(data.x + 48 - card.width, 1000 - 16 - card.width)))
            compare(card.y, Math.max(0, Math.min(data.y - 8, 700 - 16 - card.height)))
            verify(card.x >= 0 && card.y >= 0)
            verify(card.x + card.width <= 1000 - 16)
            verify(card.y + card.height <= 700 - 16)
        }

        function test_menuTallerThanTheWindowFitsAndScrolls() {
            const nav = makeNav()
            const m = openAt(nav, 500, 300, entries(40))
            compare(m.card.y, 0)
            compare(m.card.height, 700)
            verify(m.card.x >= 0)
        }

        function test_entryClosesFirstThenRuns() {
            const nav = makeNav()
            let order = []
            const m = openAt(nav, 500, 300, [
                { label: "Copy", onPressed: () => order.push(nav.model.isOpen(nav.model.top) && nav.model.kindOf(nav.model.top) === "popup" ? "open" : "closed") },
                { label: "Disabled" },
                { label: "More", subItems: [{ label: "Deep", onPressed: () => order.push("deep") }] },
            ])
            verify(!findChild(m.layer, "menuEntry_Disabled").enabled)
            compare(findChild(m.layer, "menuEntry_Disabled").ink.a.toFixed(2), (77 / 255).toFixed(2))
            mouseClick(findChild(m.layer, "menuEntry_More"))
            verify(m.box.isOpen)
            verify(m.layer.content.subMenuOpen)
            wait(300)
            mouseClick(findChild(m.layer, "subMenuBack"))
            verify(!m.layer.content.subMenuOpen)
            wait(300)
            mouseClick(findChild(m.layer, "menuEntry_Copy"))
            compare(order, ["closed"])
            verify(!m.box.isOpen)
        }

        function test_choiceEntriesCheckTheChosenOne() {
            const nav = makeNav()
            const picked = []
            const m = openAt(nav, 500, 300, [
                { label: "@a.test", checked: true, onPressed: () => picked.push("a") },
                { label: "@b.test", checked: false, onPressed: () => picked.push("b") },
                { label: "Plain", icon: "edit", onPressed: () => {} },
            ])
            const a = findChild(m.layer, "menuEntry_@a.test"), b = findChild(m.layer, "menuEntry_@b.test")
            const plain = findChild(m.layer, "menuEntry_Plain")
            const markA = findChild(m.layer, "menuMark_@a.test"), markB = findChild(m.layer, "menuMark_@b.test")
            const markPlain = findChild(m.layer, "menuMark_Plain")
            // The chosen entry: a check mark in the primary colour, read as checked.
            compare(markA.name, "check")
            compare(markA.opacity, 1)
            compare(markA.color, Theme.colors.primary)
            verify(a.checkable && a.checked)
            // The others keep the mark's place without showing it, so the labels line up.
            verify(markB.visible)
            compare(markB.opacity, 0)
            verify(b.checkable && !b.checked)
            compare(markB.mapToItem(m.layer, 0, 0).x, markA.mapToItem(m.layer, 0, 0).x)
            // An entry that is not part of a choice keeps its own icon and ink.
            verify(!plain.checkable)
            compare(markPlain.name, "edit")
            compare(markPlain.color, plain.ink)
            mouseClick(b)
            compare(picked, ["b"])
            verify(!m.box.isOpen)
        }

        // Modes marked at their end, a divider, a switch entry, a divider and an entry
        // that opens more: each drawn as its fields say, the dividers passed over.
        function test_groupsMarksAtTheEndSwitchesAndDividers() {
            const nav = makeNav()
            const pressed = []
            const m = openAt(nav, 500, 300, [
                { label: "Auto", icon: "brightness_auto", checked: false, markAtEnd: true, onPressed: () => pressed.push("auto") },
                { label: "Dark", icon: "dark_mode", checked: true, markAtEnd: true, onPressed: () => pressed.push("dark") },
                { label: "", divider: true },
                { label: "Black", icon: "contrast", accent: true, switchValue: true, onPressed: () => pressed.push("black") },
                { label: "", divider: true },
                { label: "Theme", icon: "tune", trailingIcon: "chevron_right", onPressed: () => {} },
            ])
            const e = (label) => findChild(m.layer, "menuEntry_" + label)
            const front = (label) => findChild(m.layer, "menuMark_" + label)
            const end = (label) => findChild(m.layer, "menuEnd_" + label)
            // The chosen mode keeps its icon in front, in the primary colour, and its check at the end.
            compare(front("Dark").name, "dark_mode")
            compare(front("Dark").color, Theme.colors.primary)
            verify(end("Dark").visible)
            compare(end("Dark").name, "check")
            verify(end("Dark").mapToItem(m.layer, 0, 0).x > front("Dark").mapToItem(m.layer, 0, 0).x + 40)
            verify(e("Dark").checked)
            // The other keeps its icon in its ink and no mark.
            compare(front("Auto").name, "brightness_auto")
            compare(front("Auto").opacity, 1)
            compare(front("Auto").color, e("Auto").ink)
            verify(!end("Auto").visible)
            // The switch shows its value and is read as checked; the icon is accented.
            verify(findChild(m.layer, "menuSwitch_Black").visible)
            verify(findChild(m.layer, "menuSwitch_Black").checked)
            verify(e("Black").checkable && e("Black").checked)
            compare(front("Black").color, Theme.colors.primary)
            compare(end("Theme").name, "chevron_right")
            // Two dividers, passed over by the keys.
            let dividers = 0
            const walk = (i) => {
                if (i.objectName === "menuDivider" && i.visible) ++dividers
                for (let k = 0; k < i.children.length; ++k) walk(i.children[k])
            }
            walk(m.layer)
            compare(dividers, 2)
            tryVerify(() => e("Dark").activeFocus)
            keyClick(Qt.Key_Down)
            verify(e("Black").activeFocus)
            keyClick(Qt.Key_Return)
            compare(pressed, ["black"])
            verify(!m.box.isOpen)
        }

        function test_keyboardMovesThroughTheEntriesAndStaysInTheMenu() {
            const nav = makeNav()
            const chosen = []
            const m = openAt(nav, 500, 300, [
                { label: "One", onPressed: () => chosen.push(1) },
                { label: "Off" },
                { label: "Two", checked: true, onPressed: () => chosen.push(2) },
                { label: "Three", checked: false, onPressed: () => chosen.push(3) },
            ])
            const e = (label) => findChild(m.layer, "menuEntry_" + label)
            // The chosen entry takes the focus; the keys wrap and pass over disabled entries.
            tryVerify(() => e("Two").activeFocus)
            const steps = [
                [Qt.Key_Down, "Three"], [Qt.Key_Down, "One"], [Qt.Key_Down, "Two"], [Qt.Key_Up, "One"],
                [Qt.Key_Backtab, "Three"], [Qt.Key_Tab, "One"], [Qt.Key_Tab, "Two"],
            ]
            for (const [key, label] of steps) {
                keyClick(key)
                verify(e(label).activeFocus, "after key " + key + ": " + label)
            }
            keyClick(Qt.Key_Up)
            keyClick(Qt.Key_Return)
            compare(chosen, [1])
            verify(!m.box.isOpen)
        }

        function test_keyboardIntoASubMenuAndOutWithEscape() {
            const nav = makeNav()
            const m = openAt(nav, 500, 300, [
                { label: "More", subItems: [{ label: "Deep", onPressed: () => {} }] },
                { label: "Copy", onPressed: () => {} },
            ])
            tryVerify(() => findChild(m.layer, "menuEntry_More").activeFocus)
            keyClick(Qt.Key_Space)
            tryVerify(() => findChild(m.layer, "menuEntry_Deep") && findChild(m.layer, "menuEntry_Deep").activeFocus)
            keyClick(Qt.Key_Escape)
            verify(!m.box.isOpen)
        }

        function test_focusGoesBackToTheTriggerWhenTheMenuCloses() {
            const nav = makeNav()
            const box = createTemporaryObject(boxComponent, nav, { x: 500, y: 300, items: entries(2) })
            const trigger = box.children[0].children[0]
            trigger.forceActiveFocus()
            keyClick(Qt.Key_Space)
            const layer = nav.routeItem(nav.model.top)
            tryVerify(() => findChild(layer, "menuEntry_Entry 0").activeFocus)
            keyClick(Qt.Key_Escape)
            verify(!box.isOpen)
            tryVerify(() => trigger.activeFocus)
        }

        function test_outsideTapCloses() {
            const nav = makeNav()
            const m = openAt(nav, 500, 300, entries(2))
            mouseClick(findChild(m.layer, "popupBarrier"), 5, 5)
            verify(!m.box.isOpen)
        }

        function test_menuFollowsItsTriggerWhileOpen() {
            const nav = makeNav()
            const m = openAt(nav, 500, 300, entries(2))
            const before = m.card.x
            m.box.x = 400
            tryCompare(m.card, "x", before - 100)
            mouseClick(findChild(m.layer, "popupBarrier"), 5, 5)
            verify(!m.box.isOpen)
            m.box.x = 300  // closed: nothing follows and nothing fails
            wait(20)
        }

        function test_offsetShiftsTheMenu() {
            const nav = makeNav()
            const box = createTemporaryObject(boxComponent, nav, { x: 500, y: 300, items: entries(2) })
            box.open(-20, 30)
            const layer = nav.routeItem(nav.model.top)
            tryCompare(layer, "shown", true)
            const card = findChild(layer, "popupCard")
            compare(card.x, 500 + 48 - 20 - card.width)
            compare(card.y, 300 - 8 + 30)
        }
    }
}

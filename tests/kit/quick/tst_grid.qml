import QtQuick
import QtTest
import QtQuick.Templates as T
import Qor.Kit
import Qor.KitTest.Accessibility
import Qor.KitTest

Item {
    id: root
    width: 600
    height: 500

    Component {
        id: sceneComponent
        FocusTraversalGroup {
            id: scene
            property alias grid: grid
            property alias before: before
            property alias after: after
            property var activations: []
            width: 400
            height: 480
            KitButton { id: before; text: "before"; y: 0 }
            KitGrid {
                id: grid
                y: 60
                width: 400
                height: 300
                title: "Cards"
                model: 500
                minCellWidth: 100
                cellHeight: 100
                onActivated: (index) => scene.activations.push(index)
                delegate: Rectangle {
                    id: cell
                    required property int index
                    objectName: "cell"
                    width: GridView.view.cellWidth
                    height: GridView.view.cellHeight
                    color: activeFocus ? "steelblue" : "lightgray"
                    Accessible.role: Accessible.ListItem
                    Accessible.name: "card " + index
                    TapHandler { onTapped: { cell.GridView.view.currentIndex = cell.index; cell.forceActiveFocus() } }
                }
            }
            KitButton { id: after; text: "after"; y: 400 }
        }
    }

    // Cards that hold a control of their own (a chip), each of which Tab must reach.
    Component {
        id: chipsComponent
        FocusTraversalGroup {
            id: chips
            property alias grid: chipGrid
            property alias before: chipsBefore
            property alias after: chipsAfter
            width: 400
            height: 480
            KitButton { id: chipsBefore; text: "before"; y: 0 }
            KitGrid {
                id: chipGrid
                y: 60
                width: 400
                height: 300
                model: 500
                minCellWidth: 100
                cellHeight: 100
                tabEachCell: true
                delegate: FocusScope {
                    id: chipCell
                    required property int index
                    width: GridView.view.cellWidth
                    height: GridView.view.cellHeight
                    KitButton {
                        objectName: "card" + chipCell.index
                        focus: true
                        text: "card " + chipCell.index
                        KitButton { objectName: "chip" + chipCell.index; y: 40; text: "chip" }
                    }
                }
            }
            KitButton { id: chipsAfter; text: "after"; y: 400 }
        }
    }

    TestCase {
        name: "KitGridTabThroughCells"
        when: windowShown

        function focusedName(scene) {
            const item = scene.Window.activeFocusItem
            return item ? item.objectName || item.text : ""
        }

        function test_tabReachesEveryCellAndItsControlAndShowsTheFocus() {
            const scene = createTemporaryObject(chipsComponent, root)
            waitForRendering(scene)
            compare(scene.grid.columns, 4)
            scene.before.forceActiveFocus()
            // Forward through the first row and into the next; backward the same way back.
            const forward = ["card0", "chip0", "card1", "chip1", "card2", "chip2", "card3", "chip3", "card4", "chip4"]
            for (const expected of forward) {
                keyClick(Qt.Key_Tab)
                compare(focusedName(scene), expected)
                verify(scene.Window.activeFocusItem.visualFocus, expected + " shows its focus")
            }
            for (let i = forward.length - 2; i >= 0; --i) {
                keyClick(Qt.Key_Tab, Qt.ShiftModifier)
                compare(focusedName(scene), forward[i])
                verify(scene.Window.activeFocusItem.visualFocus, forward[i] + " shows its focus")
            }
            keyClick(Qt.Key_Tab, Qt.ShiftModifier)
            verify(scene.before.activeFocus, "Shift+Tab before the first cell leaves the grid")
            // The arrows still move by the grid rule.
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Down)
            compare(focusedName(scene), "card4")
            compare(scene.grid.currentIndex, 4)
        }

        function test_tabLeavesAfterTheLastCellsControl() {
            const scene = createTemporaryObject(chipsComponent, root)
            waitForRendering(scene)
            scene.grid.currentIndex = 499
            scene.grid.positionViewAtEnd()
            scene.grid.forceActiveFocus()
            compare(focusedName(scene), "card499")
            keyClick(Qt.Key_Tab)
            compare(focusedName(scene), "chip499")
            keyClick(Qt.Key_Tab)
            verify(scene.after.activeFocus)
            keyClick(Qt.Key_Tab, Qt.ShiftModifier)
            compare(focusedName(scene), "chip499", "Shift+Tab from after comes in on the current cell's last control")
        }
    }

    TestCase {
        name: "KitGrid"
        when: windowShown
        property var scene

        function init() {
            scene = createTemporaryObject(sceneComponent, root)
            waitForRendering(scene)
        }
        function cells(grid) {
            const out = []
            for (let i = 0; i < grid.contentItem.children.length; ++i) {
                const c = grid.contentItem.children[i]
                if (c.objectName === "cell" && c.visible) out.push(c)
            }
            return out
        }
        function focusedIndex(grid) {
            const item = grid.Window.activeFocusItem
            return item && item.objectName === "cell" ? item.index : -1
        }
        function fullyShown(grid, index) {
            const item = cells(grid).find((c) => c.index === index)
            if (!item) return false
            const r = item.mapToItem(grid, 0, 0, item.width, item.height)
            return r.y >= -0.5 && r.y + r.height <= grid.height + 0.5
        }

        function test_onlyAScreenfulOfDelegatesExists() {
            const grid = scene.grid
            compare(grid.columns, 4)
            compare(grid.count, 500)
            // The rows that meet the screen or the one-row cache on each side: at the top
            // 3 on screen and 1 below; anywhere else at most 6 (two cut by the edges).
            const made = cells(grid).length
            verify(made >= 12 && made <= 4 * 4, "made " + made)
            grid.positionViewAtIndex(250, GridView.Center)
            waitForRendering(grid)
            const later = cells(grid)
            verify(later.length <= 4 * 6 + 1, "made " + later.length + " (the current cell stays made)")
            verify(later.some((c) => c.index === 250))
        }

        function test_columnsFollowTheWidth() {
            const grid = scene.grid
            grid.width = 250
            compare(grid.columns, 2)
            compare(grid.cellWidth, 125)
            grid.maxColumns = 1
            compare(grid.columns, 1)
        }

        function test_arrowsAndTabMoveByTheGridRule() {
            const grid = scene.grid
            scene.before.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            compare(focusedIndex(grid), 0, "Tab comes in on the current cell")
            const steps = [[Qt.Key_Right, 0, 1], [Qt.Key_Down, 0, 5], [Qt.Key_Tab, 0, 8],
                           [Qt.Key_Tab, Qt.ShiftModifier, 4], [Qt.Key_Up, 0, 0]]
            for (const [key, mods, expected] of steps) {
                keyClick(key, mods)
                compare(focusedIndex(grid), expected, "key " + key)
                compare(grid.currentIndex, expected)
            }
            keyClick(Qt.Key_Tab, Qt.ShiftModifier)
            verify(scene.before.activeFocus, "Shift+Tab on the first row leaves the grid backwards")
        }

        function test_theCurrentCellStaysOnScreen() {
            const grid = scene.grid
            scene.before.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            for (let i = 0; i < 20; ++i) keyClick(Qt.Key_Down)
            compare(focusedIndex(grid), 80)
            verify(fullyShown(grid, 80))
            for (let i = 0; i < 30; ++i) keyClick(Qt.Key_Tab)
            compare(grid.currentIndex, 200)
            verify(fullyShown(grid, 200))
            grid.width = 200   // two columns: cell 200 is far lower now
            tryVerify(() => fullyShown(grid, 200), 1000)
        }

        function test_tabLeavesAfterTheLastRowAndComesBackOnTheCurrentCell() {
            const grid = scene.grid
            grid.currentIndex = 497
            grid.positionViewAtEnd()
            grid.forceActiveFocus()
            compare(focusedIndex(grid), 497)
            keyClick(Qt.Key_Tab)
            verify(scene.after.activeFocus)
            keyClick(Qt.Key_Tab, Qt.ShiftModifier)
            compare(focusedIndex(grid), 497)
            keyClick(Qt.Key_Down)   // the last row: Down passes on to what is below
            verify(scene.after.activeFocus)
        }

        function test_pressAndEnterActivate() {
            const grid = scene.grid
            const cell = cells(grid).find((c) => c.index === 6)
            mouseClick(cell)
            compare(grid.currentIndex, 6)
            compare(focusedIndex(grid), 6)
            keyClick(Qt.Key_Return)
            keyClick(Qt.Key_Space)
            compare(scene.activations, [6, 6])
            keyClick(Qt.Key_Right)   // from the pressed cell, not from where the grid was
            compare(focusedIndex(grid), 7)
        }

        // The scroll bar exists once the grid has scrolled or the pointer came over it,
        // and shows while it scrolls; a grid that hides its bar never makes one.
        function test_theScrollBarIsMadeOnceTheGridScrollsOrIsHovered_data() {
            return [
                {tag: "untouched", act: "", hidden: false, made: false},
                {tag: "scrolled by the wheel", act: "wheel", hidden: false, made: true},
                {tag: "hidden, scrolled", act: "wheel", hidden: true, made: false},
                {tag: "hovered", act: "hover", hidden: false, made: true},
            ]
        }
        function test_theScrollBarIsMadeOnceTheGridScrollsOrIsHovered(data) {
            const grid = scene.grid
            grid.hiddenBar = data.hidden
            verify(!grid.T.ScrollBar.vertical, "no bar before it is wanted")
            if (data.act === "wheel") {
                mouseWheel(grid, 200, 150, 0, -240)
                tryVerify(() => grid.contentY > 0)
            } else if (data.act === "hover") {
                mouseMove(grid, 200, 150)
            }
            const bar = grid.T.ScrollBar.vertical
            // The pointer leaves, so that the next grid made here is not hovered from its start.
            mouseMove(root, root.width - 1, root.height - 1)
            compare(!!bar, data.made)
            if (!bar) return
            compare(bar.parent, grid)
            tryCompare(bar, "visible", true)
            verify(bar.x >= grid.width - bar.width - 0.5, "on the right edge at " + bar.x)
            if (data.act === "wheel") verify(bar.position > 0)
        }

        function test_accessibleRoleAndName() {
            const grid = scene.grid
            compare(grid.Accessible.role, Accessible.List)
            compare(AccessibilityProbe.name(grid), "Cards")
            compare(AccessibilityProbe.role(grid), Accessible.List)
        }
    }
}

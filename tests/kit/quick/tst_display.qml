import QtQuick
import QtTest
import QtQuick.Templates as T
import Qor.Kit

Item {
    id: root
    width: 600
    height: 600

    Component { id: cardComponent; CommonCard { width: 200; height: 80; infoLabel: "card" } }
    Component { id: emojiComponent; EmojiText { width: 60; wrapMode: Text.NoWrap; elide: Text.ElideRight } }
    Component { id: wheelComponent; ColorPalette { width: 250; height: 250; color: Qt.rgba(0.2, 0.4, 0.6, 0.5) } }
    Component {
        id: gridComponent
        SuperGrid {
            width: 400
            crossAxisCount: 4
            items: [{ label: "A" }, { label: "B" }, { label: "C" }, { label: "D" }]
            Component.onCompleted: state.reorderDelay = 50
        }
    }

    // A card sized by what it holds: a child centred in it, a plain item given a height, a
    // column of two; none may make the card's height depend on itself.
    Component {
        id: centredCard
        CommonCard { width: 200; Row { anchors.centerIn: parent; Rectangle { width: 20; height: 30 } } }
    }
    Component { id: plainItemCard; CommonCard { width: 200; Item { width: parent.width; height: 40 } } }
    Component {
        id: columnCard
        CommonCard { width: 200; Column { Rectangle { width: 10; height: 20 } Rectangle { width: 10; height: 25 } } }
    }

    TestCase {
        name: "Display"
        when: windowShown

        function colorOf(role, alpha) { return ColorExt.withAlpha(Theme.colors[role], alpha) }

        function test_card_border_and_background_per_state() {
            const card = createTemporaryObject(cardComponent, root)
            const bg = findChild(card, "cardBackground")
            compare(bg.border.color, Theme.colors.surfaceContainerHighest)
            tryCompare(bg, "color", Theme.colors.surfaceContainerLow)
            card.isSelected = true
            compare(bg.border.color, Theme.colors.primary)
            tryCompare(bg, "color", Theme.colors.secondaryContainer)
            mouseMove(card, 10, 10)
            tryCompare(card, "hovered", true)
            compare(bg.border.color, colorOf("primary", 204))
            card.type = CommonCard.Filled
            compare(bg.border.width, 0)
            tryCompare(bg, "color", colorOf("secondaryContainer", 204))
            card.isError = true
            compare(bg.border.width, 1)
            compare(bg.border.color, Theme.colors.error)
            compare(card.foregroundColor, Theme.colors.error)
            card.type = CommonCard.Plain
            card.isSelected = false
            compare(bg.border.color, colorOf("error", 97))
        }

        function test_card_height_follows_what_it_holds_data() {
            return [
                { tag: "centred", component: centredCard, height: 30 },
                { tag: "plain item with a height", component: plainItemCard, height: 40 },
                { tag: "column", component: columnCard, height: 45 },
            ]
        }
        function test_card_height_follows_what_it_holds(data) {
            failOnWarning(/Binding loop/)
            const card = createTemporaryObject(data.component, root)
            waitForRendering(card)
            compare(card.implicitHeight, data.height)
            compare(card.height, data.height)
        }

        function test_emoji_text_is_rich_only_with_an_emoji() {
            const cases = [
                { text: "node 12 long enough to be cut", rich: false },
                { text: "\u00E9t\u00E9 caf\u00E9 longer than sixty pixels", rich: false },
                { text: "JP \uD83C\uDDEF\uD83C\uDDF5 node", rich: true },
                { text: "1\u20E3 first", rich: true },
                { text: "a<b> &amp; c, plain despite its markup", rich: false }
            ]
            for (const c of cases) {
                const t = createTemporaryObject(emojiComponent, root, { plainText: c.text })
                compare(t.textFormat, c.rich ? Text.RichText : Text.PlainText, c.text)
                compare(t.Accessible.name, c.text)
                if (c.rich)
                    verify(t.text.indexOf(Theme.emojiFamily) >= 0, c.text)
                else
                    verify(t.truncated, c.text + " is elided in its width")
            }
        }

        function test_null_status_sits_above_the_middle() {
            const status = createTemporaryObject(nullComponent, root)
            const group = status.children[0]
            waitForRendering(status)
            fuzzyCompare(group.y, (status.height - group.height) * 0.375, 0.5)
            compare(group.x, (status.width - group.width) / 2)
        }

        function test_tooltip_text_knows_when_it_is_cut() {
            const t = createTemporaryObject(tooltipComponent, root, { width: 400 })
            verify(!t.cut)
            t.width = 30
            verify(t.cut)
        }

        // The shared tooltip is made on first use, in the application's style.
        function test_icon_button_shows_its_text_as_a_styled_tooltip_on_keyboard_focus() {
            const b = createTemporaryObject(iconButtonComponent, root)
            verify(!b.tip.visible)
            b.forceActiveFocus(Qt.TabFocusReason)
            tryVerify(() => b.tip.visible, 2000)
            compare(b.tip.text, "Close the page")
            verify(b.tip.background !== null)
            verify(b.tip.contentItem !== null)
            b.focus = false
            tryVerify(() => !b.tip.visible, 2000)
        }

        function test_decorator_row_cannot_be_pressed_but_its_check_box_toggles() {
            const row = createTemporaryObject(rowComponent, root)
            const spy = createTemporaryObject(signalSpyComponent, root, { target: row, signalName: "selectToggled" })
            const opened = createTemporaryObject(signalSpyComponent, root, { target: row, signalName: "opened" })
            mouseClick(row, 20, row.height / 2)
            compare(opened.count, 0)
            compare(spy.count, 0)
            mouseClick(findChild(row, "rowCheck"))
            compare(spy.count, 1)
            row.decorator = false
            mouseClick(row, 20, row.height / 2)
            compare(opened.count, 1)
            row.editing = true
            mouseClick(row, 20, row.height / 2)
            compare(spy.count, 2)
        }

        function test_donut_draws_nothing_in_a_tiny_area() {
            const chart = createTemporaryObject(donutComponent, root)
            compare(chart.arcCount, 2)
            chart.width = 15
            chart.height = 15
            compare(chart.arcCount, 0)
            // A new list restarts the change from 0.
            chart.width = 100
            chart.height = 100
            chart.segments = [{ value: 1, color: "red" }]
            verify(chart.progress < 1)
            tryCompare(chart, "progress", 1)
            compare(chart.arcCount, 1)
        }

        function test_press_at_the_wheel_centre() {
            const wheel = createTemporaryObject(wheelComponent, root)
            mousePress(wheel, 125, 125)
            mouseRelease(wheel, 125, 125)
            compare(wheel.saturation, 0.5)
            compare(wheel.value, 0.5)
            fuzzyCompare(wheel.color.a, 0.5, 0.01)  // the caller's alpha stays
        }

        function test_drag_and_drop_commits_once() {
            const grid = createTemporaryObject(gridComponent, root)
            const spy = createTemporaryObject(signalSpyComponent, root, { target: grid, signalName: "committed" })
            const a = findChild(grid, "gridEntry0")
            const c = findChild(grid, "gridEntry2")
            verify(a && c)
            waitForRendering(grid)
            mousePress(a, a.width / 2, a.height / 2)
            for (let i = 1; i <= 10; ++i)
                mouseMove(a, a.width / 2 + (c.x - a.x) * i / 10, a.height / 2, 10, Qt.LeftButton)
            tryCompare(grid.state, "targetIndex", 2)
            compare(grid.state.order, [1, 2, 0, 3])
            mouseRelease(a, a.width / 2 + c.x - a.x, a.height / 2)
            // Flying in on the spring: nothing committed yet, the grid takes no input.
            verify(grid.state.busy)
            compare(spy.count, 0)
            tryCompare(spy, "count", 1, 3000)
            compare(grid.items.map(x => x.label).join(""), "BCAD")
            verify(!grid.state.busy)
            wait(200)
            compare(spy.count, 1)
        }

        function test_delete_commits_after_the_slide() {
            const grid = createTemporaryObject(gridComponent, root, { items: [{ label: "A" }, { label: "B" }, { label: "C" }] })
            const spy = createTemporaryObject(signalSpyComponent, root, { target: grid, signalName: "committed" })
            waitForRendering(grid)
            const close = findChild(findChild(grid, "gridEntry2"), "closeButton")
            mouseClick(close)
            verify(grid.state.busy)
            // A second close while the first slides is refused, not lost.
            mouseClick(findChild(findChild(grid, "gridEntry0"), "closeButton"))
            tryCompare(spy, "count", 1, 3000)
            compare(grid.items.map(x => x.label).join(""), "AB")
        }

        function test_packed_grid_places_children() {
            const g = createTemporaryObject(packedComponent, root)
            g.forceLayout()
            const kids = [findChild(g, "cell0"), findChild(g, "cell1"), findChild(g, "cell2"), findChild(g, "cell3"), findChild(g, "cell4")]
            compare(kids[3].x, 306)
            compare(kids[3].width, 94)
            compare(kids[4].x, 0)
            compare(kids[4].y, 58)
            compare(g.height, 108)
            verify(!g.overflow)
            kids[4].GridItem.crossAxisCellCount = 2
            g.forceLayout()
            compare(kids[4].width, 196)
            g.height = 60
            g.forceLayout()
            verify(g.overflow)
            verify(g.clip)
        }
    }
    Component { id: signalSpyComponent; SignalSpy {} }
    Component { id: donutComponent; DonutChart { width: 100; height: 100; strokeWidth: 10; segments: [{ value: 3, color: "red" }, { value: 1, color: "blue" }] } }
    Component { id: nullComponent; NullStatus { width: 400; height: 600; label: "Nothing" } }
    Component {
        id: iconButtonComponent
        IconButton { iconName: "close"; text: "Close the page"; readonly property var tip: T.ToolTip.toolTip }
    }
    Component { id: tooltipComponent; TooltipText { text: "A rather long text" } }
    Component { id: rowComponent; SelectedInputListItem { width: 300; title: "row"; decorator: true } }
    Component {
        id: packedComponent
        PackedGrid {
            width: 400
            crossAxisCount: 4
            mainAxisSpacing: 8
            crossAxisSpacing: 8
            Repeater {
                model: 5
                Item { required property int index; objectName: "cell" + index; implicitHeight: 50 }
            }
        }
    }
}

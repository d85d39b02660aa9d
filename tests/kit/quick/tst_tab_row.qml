import QtQuick
import QtTest
import Qor.Kit
import Qor.KitTest.Accessibility
import Qor.KitTest

Item {
    id: root
    width: 600
    height: 300

    readonly property var manyTabs: [
        { label: "Dashboard" }, { label: "Proxies" }, { label: "Profiles" }, { label: "Connections" },
        { label: "Requests" }, { label: "Logs" }, { label: "Resources" }, { label: "Settings" },
        { label: "Tickets" }, { label: "About" }
    ]
    Component { id: rowComponent; KitTabRow { width: 300; items: root.manyTabs } }
    // A row of 300 tabs between two other stops of the Tab order.
    readonly property var longTabs: Array.from({ length: 300 }, (_, i) => ({ label: "Group " + i }))
    Component {
        id: longComponent
        Row {
            property alias row: longRow
            Rectangle { objectName: "before"; width: 20; height: 20; activeFocusOnTab: true }
            KitTabRow { id: longRow; width: 500; items: root.longTabs }
            Rectangle { objectName: "after"; width: 20; height: 20; activeFocusOnTab: true }
        }
    }
    Component { id: spyComponent; SignalSpy {} }
    // Labels of many widths, an emoji among them, so that tabs scrolled away and reused
    // for others take other widths.
    readonly property var mixedTabs: Array.from({ length: 60 }, (_, i) =>
        ({ label: i % 7 === 3 ? "Group \uD83D\uDE80 " + i : "G".repeat(1 + i % 5) + " " + i,
           icon: i % 4 === 0 ? "bolt" : "" }))
    Component { id: mixedComponent; KitTabRow { width: 400; items: root.mixedTabs } }
    Component { id: tabComponent; KitTab {} }
    // An owner that binds the row's selection to its own and follows each choice.
    Component {
        id: ownedComponent
        Item {
            property int chosen: 0
            property alias row: ownedRow
            KitTabRow { id: ownedRow; width: 300; items: root.manyTabs; currentIndex: parent.chosen
                        onActivated: (index) => parent.chosen = index }
        }
    }

    TestCase {
        name: "KitTabRow"
        when: windowShown

        function make(props) {
            const row = createTemporaryObject(rowComponent, root, props || {})
            const spy = createTemporaryObject(spyComponent, root, { target: row, signalName: "activated" })
            waitForRendering(row)
            return { row: row, spy: spy, flick: findChild(row, "tabScroller") }
        }
        // Whether tab i lies fully inside the row's view.
        function inView(s, i) {
            const tab = findChild(s.row, "tab" + i)
            return tab.x >= s.flick.contentX - 0.5 && tab.x + tab.width <= s.flick.contentX + s.flick.width + 0.5
        }

        function test_tabsAreWiderThanTheRowAndScroll() {
            const s = make()
            verify(s.flick.contentWidth > s.flick.width)
            verify(s.flick.interactive)
            compare(s.flick.contentX, 0)
        }

        function test_eachTabIsATabWithItsLabelAndThePressAction() {
            const s = make()
            const tab = findChild(s.row, "tab2")
            compare(AccessibilityProbe.role(tab), Accessible.PageTab)
            compare(AccessibilityProbe.name(tab), "Profiles")
            verify(AccessibilityProbe.press(tab))
            compare(s.row.currentIndex, 2)
            compare(s.spy.count, 1)
            compare(s.spy.signalArguments[0][0], 2)
            verify(tab.Accessible.selected)
            // Pressing the selected tab again is no new choice.
            verify(AccessibilityProbe.press(tab))
            compare(s.spy.count, 1)
        }

        // A press leaves the owner's binding in place: a later change of the owner's
        // selection (a page swiped) still moves the row.
        function test_aBoundSelectionFollowsItsOwnerAfterAPress() {
            const owner = createTemporaryObject(ownedComponent, root)
            waitForRendering(owner.row)
            verify(AccessibilityProbe.press(findChild(owner.row, "tab2")))
            compare(owner.chosen, 2)
            compare(owner.row.currentIndex, 2)
            owner.chosen = 3
            compare(owner.row.currentIndex, 3)
            verify(findChild(owner.row, "tab3").Accessible.selected)
            verify(!findChild(owner.row, "tab2").Accessible.selected)
        }

        function test_aPressSelectsAndScrollsTheTabIntoView() {
            const s = make()
            // The third tab is cut by the right edge at first.
            let last = 0
            while (inView(s, last + 1)) ++last
            const cut = findChild(s.row, "tab" + (last + 1))
            mouseClick(cut, 4, cut.height / 2)
            compare(s.row.currentIndex, last + 1)
            tryVerify(() => inView(s, last + 1))
            verify(s.flick.contentX > 0)
        }

        function test_leftAndRightMoveTheSelectionAndTheFocus() {
            const s = make({ currentIndex: 0 })
            findChild(s.row, "tab0").forceActiveFocus()
            for (let i = 1; i < root.manyTabs.length; ++i) {
                keyClick(Qt.Key_Right)
                compare(s.row.currentIndex, i)
                verify(findChild(s.row, "tab" + i).activeFocus)
                tryVerify(() => inView(s, i), 1000, "tab " + i + " scrolled into view")
            }
            keyClick(Qt.Key_Right)  // no wrapping at the end
            compare(s.row.currentIndex, root.manyTabs.length - 1)
            keyClick(Qt.Key_Left)
            compare(s.row.currentIndex, root.manyTabs.length - 2)
            keyClick(Qt.Key_Home)
            compare(s.row.currentIndex, 0)
            tryVerify(() => inView(s, 0))
            keyClick(Qt.Key_End)
            compare(s.row.currentIndex, root.manyTabs.length - 1)
            compare(s.spy.count, root.manyTabs.length - 1 + 1 + 1 + 1)
            keyClick(Qt.Key_Space)
            compare(s.spy.count, root.manyTabs.length + 2)  // the selected one: nothing new
        }

        function test_aKeyShowsTheSelectedTabAfterTheRowWasFlickedAway() {
            const s = make({ currentIndex: 0 })
            findChild(s.row, "tab0").forceActiveFocus()
            s.flick.contentX = s.flick.contentWidth - s.flick.width
            verify(!inView(s, 0))
            keyClick(Qt.Key_Left)  // stays on the first tab
            compare(s.row.currentIndex, 0)
            tryVerify(() => inView(s, 0))
        }

        function test_onlyTheSelectedTabIsInTheTabOrder() {
            const s = make({ currentIndex: 3 })
            // Tabs are made as they come into view: each is looked at where it shows.
            const looked = []
            for (let x = 0; x < s.flick.contentWidth; x += s.flick.width / 2) {
                s.flick.contentX = Math.min(x, s.flick.contentWidth - s.flick.width)
                s.flick.forceLayout()
                for (let i = 0; i < root.manyTabs.length; ++i) {
                    const tab = findChild(s.row, "tab" + i)
                    if (!tab)
                        continue
                    compare(tab.activeFocusOnTab, i === 3, "tab " + i)
                    looked[i] = true
                }
            }
            for (let i = 0; i < root.manyTabs.length; ++i)
                verify(looked[i], "tab " + i + " was made")
        }

        function test_aSelectionSetFromOutsideIsScrolledIntoView() {
            const s = make()
            s.row.currentIndex = 8
            tryVerify(() => inView(s, 8))
            compare(s.spy.count, 0)  // not a choice of the user
            s.row.currentIndex = 1
            tryVerify(() => inView(s, 1))
        }

        function makeLong(props) {
            const host = createTemporaryObject(longComponent, root)
            for (const k in props || {})
                host.row[k] = props[k]
            waitForRendering(host)
            return { host: host, row: host.row, flick: findChild(host.row, "tabScroller") }
        }
        function madeTabs(s) {
            let made = 0
            for (let i = 0; i < root.longTabs.length; ++i)
                if (findChild(s.row, "tab" + i)) ++made
            return made
        }

        function test_aLongRowMakesOnlyTheTabsAroundItsView() {
            const s = makeLong()
            verify(findChild(s.row, "tab0"))
            verify(madeTabs(s) < 30, madeTabs(s) + " tabs made")
            verify(s.flick.interactive)
            // A key to the far end makes the last tab there, selected, focused and shown.
            findChild(s.row, "tab0").forceActiveFocus()
            keyClick(Qt.Key_End)
            compare(s.row.currentIndex, 299)
            const last = findChild(s.row, "tab299")
            verify(last && last.activeFocus)
            tryVerify(() => inView(s, 299))
            verify(madeTabs(s) < 30, madeTabs(s) + " tabs made")
            keyClick(Qt.Key_Home)
            verify(findChild(s.row, "tab0").activeFocus)
            tryVerify(() => inView(s, 0))
        }

        function test_tabReachesTheSelectedTabScrolledAwayAndShowsIt() {
            const s = makeLong({ currentIndex: 150 })
            tryVerify(() => findChild(s.row, "tab150") && inView(s, 150))
            s.flick.contentX = 0
            s.flick.forceLayout()
            compare(findChild(s.row, "tab150"), null)
            verify(!findChild(s.row, "tabRowIndicator").visible)
            findChild(s.host, "before").forceActiveFocus()
            keyClick(Qt.Key_Tab)
            const tab = findChild(s.row, "tab150")
            verify(tab && tab.activeFocus && tab.visualFocus)
            tryVerify(() => inView(s, 150))
            verify(findChild(s.row, "tabRowIndicator").visible)
            // The row stands in for the tab only while it is not made: Tab and Shift+Tab
            // pass it as one stop.
            keyClick(Qt.Key_Tab)
            verify(findChild(s.host, "after").activeFocus)
            keyClick(Qt.Key_Backtab)
            verify(tab.activeFocus)
            keyClick(Qt.Key_Backtab)
            verify(findChild(s.host, "before").activeFocus)
        }

        // How many pixels of the area are drawn in the colour (antialiased edges aside).
        function pixelsOf(image, x0, y0, x1, y1, color) {
            let n = 0
            for (let y = Math.ceil(y0); y < y1; ++y)
                for (let x = Math.ceil(x0); x < x1; ++x)
                    if (Math.abs(image.red(x, y) - color.r * 255) + Math.abs(image.green(x, y) - color.g * 255)
                            + Math.abs(image.blue(x, y) - color.b * 255) < 24)
                        ++n
            return n
        }

        function test_theSelectedTabIsDrawnInThePrimaryColourAndTheOthersInTheirs() {
            const s = make({ currentIndex: 1 })
            const image = grabImage(s.row)
            const primary = Theme.colors.primary, other = Theme.colors.onSurfaceVariant
            // Above the indicator, which is drawn in the primary colour too.
            const bottom = s.row.height - 4
            for (let i = 0; i < 2; ++i) {
                const tab = findChild(s.row, "tab" + i)
                const ink = i === 1 ? primary : other
                verify(pixelsOf(image, tab.x, 0, tab.x + tab.width, bottom, ink) > 20, "tab " + i + " drawn in its ink")
                compare(pixelsOf(image, tab.x, 0, tab.x + tab.width, bottom, i === 1 ? other : primary), 0,
                        "tab " + i + " drawn in the other ink")
            }
        }

        // A plain row neither hovers nor tints; a press shows while held, selects on its
        // release and gives the tab the focus without its keyboard ring.
        function test_hoverAndPressShowOnTheTabUnlessTheRowIsPlain_data() {
            return [{ tag: "tinted", plain: false }, { tag: "plain", plain: true }]
        }
        function test_hoverAndPressShowOnTheTabUnlessTheRowIsPlain(data) {
            const s = make({ currentIndex: 0, plain: data.plain })
            const tab = findChild(s.row, "tab1")
            const corner = (image) => [image.red(tab.x + 4, 4), image.green(tab.x + 4, 4), image.blue(tab.x + 4, 4)]
            const before = corner(grabImage(s.row))
            mouseMove(tab, tab.width / 2, tab.height / 2)
            tryCompare(tab, "hovered", !data.plain)
            mousePress(tab, tab.width / 2, tab.height / 2)
            verify(tab.down)
            waitForRendering(s.row)
            const held = corner(grabImage(s.row))
            if (data.plain)
                compare(held, before)
            else
                verify(held[0] !== before[0] || held[1] !== before[1] || held[2] !== before[2], held + " / " + before)
            compare(s.row.currentIndex, 0)
            mouseRelease(tab, tab.width / 2, tab.height / 2)
            verify(!tab.down)
            compare(s.row.currentIndex, 1)
            verify(tab.activeFocus)
            verify(!tab.visualFocus)
        }

        // A tab scrolled away and made again for another label takes that label's width,
        // as a tab made for it at once has it.
        function test_aReusedTabTakesTheWidthOfItsNewLabel() {
            const row = createTemporaryObject(mixedComponent, root)
            waitForRendering(row)
            const flick = findChild(row, "tabScroller")
            const seen = []
            for (let x = 0; x < flick.contentWidth - flick.width; x += flick.width / 3) {
                flick.contentX = x
                flick.forceLayout()
                for (let i = 0; i < root.mixedTabs.length; ++i) {
                    const tab = findChild(row, "tab" + i)
                    if (!tab || seen[i])
                        continue
                    seen[i] = true
                    const fresh = createTemporaryObject(tabComponent, root,
                                                        { text: root.mixedTabs[i].label, icon: root.mixedTabs[i].icon })
                    compare(tab.width, fresh.width, "tab " + i)
                    compare(tab.labelWidth, fresh.labelWidth, "tab " + i)
                }
            }
            verify(seen.filter(Boolean).length > 30)
            // An icon takes its room beside the label.
            const bare = createTemporaryObject(tabComponent, root, { text: "Group" })
            const marked = createTemporaryObject(tabComponent, root, { text: "Group", icon: "bolt" })
            compare(marked.labelWidth, bare.labelWidth + 20 + Theme.gapS)
        }

        function test_theSelectedTabShowsAtOnceWhenTheRowOpensOnIt() {
            const s = make({ currentIndex: 9 })
            tryVerify(() => inView(s, 9))
            const indicator = findChild(s.row, "tabRowIndicator")
            const tab = findChild(s.row, "tab9")
            tryCompare(indicator, "x", tab.x + tab.width / 2 - indicator.width / 2)
        }
    }
}

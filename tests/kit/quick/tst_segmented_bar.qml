import QtQuick
import QtTest
import Qor.Kit
import Qor.KitTest.Accessibility

// The segmented bar that follows a pager, and the drop-down: what a press, a key or
// a position between two pages does to them.
Item {
    id: root
    width: 600
    height: 400

    readonly property var filters: [{ label: "All" }, { label: "Periodic" }, { label: "One-time" }]
    // An owner that follows each choice, with the pager's position between its pages.
    Component {
        id: barComponent
        Item {
            property int chosen: 0
            property real page: chosen
            property alias bar: ownedBar
            width: 360
            height: 44
            KitSegmentedBar {
                id: ownedBar
                width: 360
                items: root.filters
                currentIndex: parent.chosen
                position: parent.page
                progressOf: (index) => Math.max(0, 1 - Math.abs(parent.page - index))
                onActivated: (index) => parent.chosen = index
            }
        }
    }
    Component {
        id: dropComponent
        Item {
            property string method: "Alipay"
            property alias box: ownedBox
            width: 300
            height: 300
            KitDropDown {
                id: ownedBox
                width: 280
                labelText: "Collection method"
                model: ["Alipay", "USDT", "Bank"]
                chosenText: parent.method
                onChosen: (text) => parent.method = text
            }
        }
    }
    Component { id: spyComponent; SignalSpy {} }

    TestCase {
        name: "KitSegmentedBar"
        when: windowShown

        function test_aPressChoosesItsTabAndTheOwnerKeepsTheChoice() {
            const owner = createTemporaryObject(barComponent, root)
            const spy = createTemporaryObject(spyComponent, root, { target: owner.bar, signalName: "activated" })
            waitForRendering(owner)
            const oneTime = findChild(owner.bar, "tab2")
            compare(AccessibilityProbe.role(oneTime), Accessible.PageTab)
            compare(AccessibilityProbe.name(oneTime), "One-time")
            verify(AccessibilityProbe.press(oneTime))
            compare(spy.count, 1)
            compare(owner.chosen, 2)
            compare(owner.bar.currentIndex, 2)
            // The chosen tab again raises nothing.
            verify(AccessibilityProbe.press(oneTime))
            compare(spy.count, 1)
        }

        function test_theHighlightAndTheMarksFollowThePagerBetweenTwoPages() {
            const owner = createTemporaryObject(barComponent, root)
            waitForRendering(owner)
            const highlight = findChild(owner.bar, "segmentedHighlight")
            owner.page = 1.4
            fuzzyCompare(highlight.x, owner.bar.inset + 1.4 * owner.bar.tabWidth, 0.01)
            // Periodic is 0.6 chosen: marked; One-time 0.4: not yet.
            verify(findChild(findChild(owner.bar, "tab1"), "segmentCheck").visible)
            verify(!findChild(findChild(owner.bar, "tab2"), "segmentCheck").visible)
            verify(!findChild(findChild(owner.bar, "tab0"), "segmentCheck").visible)
            owner.page = 1.6
            verify(findChild(findChild(owner.bar, "tab2"), "segmentCheck").visible)
            verify(!findChild(findChild(owner.bar, "tab1"), "segmentCheck").visible)
        }

        function test_arrowKeysMoveTheChoiceAndTheFocusWithinTheBar() {
            const owner = createTemporaryObject(barComponent, root)
            waitForRendering(owner)
            const first = findChild(owner.bar, "tab0")
            first.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Right)
            compare(owner.chosen, 1)
            verify(findChild(owner.bar, "tab1").activeFocus)
            keyClick(Qt.Key_Left)
            keyClick(Qt.Key_Left)
            compare(owner.chosen, 0, "the first tab is the end")
        }
    }

    TestCase {
        name: "KitDropDown"
        when: windowShown

        function test_anEntryPickedFromTheListIsShownAndTold() {
            const owner = createTemporaryObject(dropComponent, root)
            const spy = createTemporaryObject(spyComponent, root, { target: owner.box, signalName: "chosen" })
            waitForRendering(owner)
            compare(AccessibilityProbe.role(owner.box), Accessible.ComboBox)
            compare(AccessibilityProbe.name(owner.box), "Collection method")
            compare(owner.box.currentIndex, 0)
            verify(AccessibilityProbe.press(owner.box))
            tryVerify(() => owner.box.popup.opened)
            let usdt = null
            tryVerify(() => (usdt = findChild(owner.box.popup.contentItem, "dropDownEntry_USDT")) !== null)
            verify(AccessibilityProbe.press(usdt))
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], "USDT")
            compare(owner.method, "USDT")
            compare(owner.box.currentIndex, 1)
            tryVerify(() => !owner.box.popup.visible)
        }

        function test_theKeyboardOpensTheListAndPicksAnEntry() {
            const owner = createTemporaryObject(dropComponent, root)
            waitForRendering(owner)
            owner.box.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Space)
            tryVerify(() => owner.box.popup.opened)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            compare(owner.method, "Bank")
        }
    }
}

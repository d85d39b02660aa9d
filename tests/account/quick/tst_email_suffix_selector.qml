import QtQuick
import QtTest
import Qor.Kit
import Qor.Account
import Qor.AccountTest

Item {
    id: root
    width: 800
    height: 600

    Component {
        id: navComponent
        Navigator { anchors.fill: parent }
    }
    Component {
        id: pageComponent
        FocusScope {
            property alias selector: selector
            property string chosenSuffix: "@a.test"
            property int reports: 0
            Rectangle { objectName: "before"; width: 10; height: 10; activeFocusOnTab: true; focus: true }
            EmailSuffixSelector {
                id: selector
                x: 300
                y: 100
                suffixes: ["@a.test", "@b.test", "@a-much-longer-domain.test"]
                current: parent.chosenSuffix
                onChosen: (suffix) => { parent.reports += 1; parent.chosenSuffix = suffix }
            }
        }
    }

    TestCase {
        name: "EmailSuffixSelector"
        when: windowShown

        property var nav
        property var page

        function init() {
            nav = createTemporaryObject(navComponent, root)
            nav.resetPages([pageComponent])
            tryVerify(() => nav.routeItem(nav.currentPageRoute) && nav.routeItem(nav.currentPageRoute).content)
            page = nav.routeItem(nav.currentPageRoute).content
        }
        function button() { return findChild(page.selector, "suffixSelector") }
        function menu() {
            const top = nav.model.top
            return top > 0 && nav.model.kindOf(top) === "popup" ? nav.routeItem(top) : null
        }
        function waitShown() {
            tryVerify(() => menu() !== null && menu().shown)
            return menu()
        }
        // Closed, and its way out played (until then its barrier still takes presses).
        function waitClosed() { tryVerify(() => menu() === null && !page.selector.isOpen && findChild(nav, "popupCard") === null) }

        function test_showsTheChosenSuffixInASlotAsWideAsTheWidest() {
            const b = button()
            compare(b.Accessible.role, Accessible.ButtonMenu)
            compare(b.Accessible.name, "Email @a.test")
            compare(b.width, AuthKit.suffixSlotWidth(page.selector.suffixes, Theme.bodyLarge.family))
            // The widest suffix fits whole; a slot never changes with the choice.
            const width = b.width
            page.chosenSuffix = "@a-much-longer-domain.test"
            compare(b.width, width)
            compare(b.Accessible.name, "Email @a-much-longer-domain.test")
        }

        function test_pressListsEverySuffixWithTheCurrentOneChecked() {
            mouseClick(button())
            const m = waitShown()
            for (const s of page.selector.suffixes) {
                const entry = findChild(m, "menuEntry_" + s)
                verify(entry, s)
                compare(entry.Accessible.role, Accessible.MenuItem)
                compare(entry.Accessible.name, s)
                compare(entry.checked, s === "@a.test")
                compare(findChild(m, "menuMark_" + s).opacity, s === "@a.test" ? 1 : 0)
            }
            // Just below the selector, its right edge on the selector's.
            const card = findChild(m, "popupCard")
            const b = button()
            const bottom = b.mapToItem(nav, 0, b.height).y
            const right = b.mapToItem(nav, b.width, 0).x
            compare(card.y, bottom - 8)
            compare(card.x + card.width, right)
        }

        function test_choosingAnotherSuffixReportsItAndCloses() {
            mouseClick(button())
            const m = waitShown()
            mouseClick(findChild(m, "menuEntry_@b.test"))
            waitClosed()
            compare(page.reports, 1)
            compare(page.chosenSuffix, "@b.test")
            compare(button().Accessible.name, "Email @b.test")
            // The next opening checks the new choice.
            mouseClick(button())
            compare(findChild(waitShown(), "menuEntry_@b.test").checked, true)
        }

        function test_choosingTheCurrentSuffixOnlyCloses() {
            mouseClick(button())
            mouseClick(findChild(waitShown(), "menuEntry_@a.test"))
            waitClosed()
            compare(page.reports, 0)
        }

        function test_tapOutsideCloses() {
            mouseClick(button())
            mouseClick(findChild(waitShown(), "popupBarrier"), 5, 5)
            waitClosed()
            compare(page.reports, 0)
        }

        function test_keyboardOpensAndChooses_data() {
            return [{ tag: "space", key: Qt.Key_Space }, { tag: "return", key: Qt.Key_Return }, { tag: "enter", key: Qt.Key_Enter }]
        }
        function test_keyboardOpensAndChooses(data) {
            button().forceActiveFocus()
            verify(button().activeFocus)
            keyClick(data.key)
            const m = waitShown()
            // The current suffix takes the focus; Down moves to the next one.
            tryVerify(() => findChild(m, "menuEntry_@a.test").activeFocus)
            keyClick(Qt.Key_Down)
            tryVerify(() => findChild(m, "menuEntry_@b.test").activeFocus)
            keyClick(data.key)
            waitClosed()
            compare(page.chosenSuffix, "@b.test")
            // The focus is back on the selector.
            tryVerify(() => button().activeFocus)
        }

        function test_assistivePressOpensAndChooses() {
            verify(Assistive.press(button()))
            const m = waitShown()
            verify(Assistive.press(findChild(m, "menuEntry_@a-much-longer-domain.test")))
            waitClosed()
            compare(page.reports, 1)
            compare(page.chosenSuffix, "@a-much-longer-domain.test")
        }
    }
}

import QtQuick
import QtTest
import Qor.Kit
import Qor.KitTest.Accessibility
import Qor.KitTest

Item {
    id: root
    width: 600
    height: 400

    Component { id: badgeComponent; KitBadge {} }
    Component {
        id: overlayComponent
        Item {
            width: 100
            height: 100
            property alias icon: icon
            property alias badge: badge
            Item { id: icon; x: 30; y: 30; width: 24; height: 24 }
            KitBadge { id: badge; target: icon }
        }
    }
    Component { id: iconButtonComponent; IconButton { iconName: "mail"; text: "Tickets" } }
    Component { id: rowComponent; ListItem { width: 400; title: "Tickets" } }
    Component {
        id: barComponent
        LiquidTabBar {
            width: 456
            items: [{ label: "Home", icon: "home" }, { label: "Tickets", icon: "mail", badgeCount: 4 },
                    { label: "Tools", icon: "build", badgeDot: true, badgeLabel: "New version available" }]
        }
    }
    Component { id: spyComponent; SignalSpy {} }

    TestCase {
        name: "KitBadge"
        when: windowShown

        function test_formTextAndSize_data() {
            return [
                { tag: "nothing", count: 0, dot: false, shown: false, text: "" },
                { tag: "dot", count: 0, dot: true, shown: true, text: "", width: 6 },
                { tag: "count", count: 7, dot: false, shown: true, text: "7" },
                { tag: "count wins over the dot", count: 7, dot: true, shown: true, text: "7" },
                { tag: "above 99", count: 1000, dot: false, shown: true, text: "99+" },
            ]
        }
        function test_formTextAndSize(data) {
            const badge = createTemporaryObject(badgeComponent, root, { count: data.count, dot: data.dot })
            compare(badge.visible, data.shown)
            compare(badge.text, data.text)
            if (data.width !== undefined)
                compare(badge.width, data.width)
            if (data.text !== "") {
                compare(badge.height, 16)
                verify(badge.width >= 16)
            }
            // It is read through its owner, never on its own.
            verify(badge.Accessible.ignored)
        }

        function test_wideCountGrowsFromTheLeft() {
            const one = createTemporaryObject(badgeComponent, root, { count: 3 })
            const many = createTemporaryObject(badgeComponent, root, { count: 150 })
            verify(many.width > one.width)
        }

        function test_overlaySitsOnTheTargetsTopRightCorner() {
            const box = createTemporaryObject(overlayComponent, root)
            box.badge.count = 5
            waitForRendering(box)
            // From the icon's middle, over its top edge.
            compare(box.badge.x, 30 + 12 + 2)
            compare(box.badge.y + box.badge.height, 30 + 12 - 2)
            box.badge.count = 0
            box.badge.dot = true
            waitForRendering(box)
            // Inside the icon's corner.
            compare(box.badge.x + box.badge.width, 30 + 24)
            compare(box.badge.y, 30)
        }

        function test_iconButtonReadsItsBadgeAndStillPresses() {
            const button = createTemporaryObject(iconButtonComponent, root, { badgeCount: 150 })
            const spy = createTemporaryObject(spyComponent, root, { target: button, signalName: "clicked" })
            waitForRendering(button)
            const badge = findChild(button, "badge")
            verify(badge && badge.visible)
            compare(badge.text, "99+")
            compare(AccessibilityProbe.name(button), "Tickets")
            compare(AccessibilityProbe.description(button), "150")
            button.badgeLabel = "150 entries"
            compare(AccessibilityProbe.description(button), "150 entries")
            mouseClick(button)
            compare(spy.count, 1)
            button.forceActiveFocus()
            keyClick(Qt.Key_Space)
            compare(spy.count, 2)
            button.badgeCount = 0
            compare(AccessibilityProbe.description(button), "")
            tryVerify(() => !findChild(button, "badge"))
        }

        function test_rowShowsItsBadgeBeforeTheTrailingPart() {
            const row = createTemporaryObject(rowComponent, root, { badgeDot: true, badgeLabel: "New" })
            waitForRendering(row)
            const badge = findChild(row, "badge")
            verify(badge && badge.visible)
            compare(badge.width, 6)
            compare(AccessibilityProbe.description(row), "New")
            row.badgeDot = false
            row.badgeLabel = ""
            row.badgeCount = 2
            compare(AccessibilityProbe.description(row), "2")
        }

        function test_tabBarItemsCarryTheirBadges() {
            const bar = createTemporaryObject(barComponent, root)
            waitForRendering(bar)
            verify(!findChild(findChild(bar, "tab0"), "badge"))
            compare(findChild(findChild(bar, "tab1"), "badge").text, "4")
            compare(AccessibilityProbe.description(findChild(bar, "tab0")), "")
            compare(AccessibilityProbe.description(findChild(bar, "tab1")), "4")
            compare(AccessibilityProbe.description(findChild(bar, "tab2")), "New version available")
        }
    }
}

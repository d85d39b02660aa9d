import QtQuick
import QtTest
import Qor.Kit

Item {
    id: root
    width: 456
    height: 200

    Component {
        id: barComponent
        LiquidTabBar {
            width: 456
            items: [{ label: "Home", icon: "home" }, { label: "Proxies", icon: "public" }, { label: "Tools", icon: "build" }]
        }
    }
    SignalSpy { id: spy; signalName: "tapped" }

    TestCase {
        name: "LiquidTabBar"
        when: windowShown

        function test_indexIsClamped_data() {
            return [
                { tag: "beyond", index: 7, selected: 2 },
                { tag: "negative", index: -3, selected: 0 },
                { tag: "inside", index: 1, selected: 1 },
            ]
        }
        function test_indexIsClamped(data) {
            const bar = createTemporaryObject(barComponent, root, { currentIndex: data.index })
            compare(bar.selectedIndex, data.selected)
            for (let i = 0; i < 3; ++i)
                compare(findChild(bar, "tab" + i).selected, i === data.selected)
            // The circle is centred in the selected slot (400 / 3 wide).
            const slot = 400 / 3
            tryCompare(bar.indicator, "x", data.selected * slot + (slot - 44) / 2)
        }

        function test_tapOnTheSelectedTabDoesNothing() {
            const bar = createTemporaryObject(barComponent, root, { currentIndex: 1 })
            spy.target = bar
            spy.clear()
            tryVerify(() => findChild(bar, "tab2").x > 0)
            mouseClick(findChild(bar, "tab1"))
            compare(spy.count, 0)
            mouseClick(findChild(bar, "tab2"))
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], 2)
        }

        function test_noItemsShowsNothing() {
            const bar = createTemporaryObject(barComponent, root, { items: [] })
            compare(bar.selectedIndex, -1)
            verify(!bar.indicator.visible)
        }
    }
}

import QtQuick
import QtTest
import Qor.Kit
import Qor.KitTest

// The base controls do their action on the assistive press action, once, and not
// while disabled.
Item {
    id: root
    width: 400
    height: 300

    Component { id: kitButton; KitButton { text: "Save" } }
    Component { id: iconButton; IconButton { iconName: "add"; text: "Add" } }
    Component { id: inkTarget; InkTarget { text: "Row"; width: 80; height: 40 } }
    Component { id: card; CommonCard { infoLabel: "Plan"; pressable: true; width: 120; height: 60 } }
    Component { id: chip; CommonChip { text: "tag"; pressable: true } }
    Component { id: spyComponent; SignalSpy { signalName: "clicked" } }

    TestCase {
        name: "PressAction"
        when: windowShown

        function test_pressActionClicksOnce_data() {
            return [
                { tag: "KitButton", component: kitButton },
                { tag: "IconButton", component: iconButton },
                { tag: "InkTarget", component: inkTarget },
                { tag: "CommonCard", component: card },
                { tag: "CommonChip", component: chip },
            ]
        }
        function test_pressActionClicksOnce(data) {
            const control = createTemporaryObject(data.component, root)
            const spy = createTemporaryObject(spyComponent, root, { target: control })
            verify(TestState.pressAction(control))
            compare(spy.count, 1)
            control.enabled = false
            TestState.pressAction(control)
            compare(spy.count, 1)
        }
    }
}

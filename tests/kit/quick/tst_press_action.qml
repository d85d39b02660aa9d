import QtQuick
import QtTest
import Qor.Kit
import Qor.KitTest.Accessibility
import Qor.KitTest

// The accessibility press action (what a screen reader activates) does what a click
// does on every pressable kit control, and nothing on a disabled one.
Item {
    id: root
    width: 400
    height: 300

    Component { id: button; KitButton { text: "b" } }
    Component { id: icon; IconButton { iconName: "add"; text: "i" } }
    Component { id: ink; InkTarget { text: "t"; width: 40; height: 40 } }
    Component { id: card; CommonCard { infoLabel: "c"; width: 100; height: 60 } }
    Component { id: chip; CommonChip { text: "h" } }
    Component { id: row; ListItem { title: "r"; width: 300 } }

    TestCase {
        name: "PressAction"
        when: windowShown

        function test_pressActionClicks_data() {
            return [{ tag: "KitButton", c: button }, { tag: "IconButton", c: icon }, { tag: "InkTarget", c: ink },
                    { tag: "CommonCard", c: card }, { tag: "CommonChip", c: chip }, { tag: "ListItem", c: row }]
        }
        function test_pressActionClicks(data) {
            const control = createTemporaryObject(data.c, root)
            let clicks = 0
            control.clicked.connect(() => clicks += 1)
            verify(AccessibilityProbe.press(control))
            compare(clicks, 1)
            control.enabled = false
            AccessibilityProbe.press(control)
            compare(clicks, 1, "disabled: nothing")
        }

        function test_aRowSwitchTogglesOnThePressAction() {
            const r = createTemporaryObject(row, root, { kind: ListItem.Switch })
            let toggled = []
            r.switchToggled.connect((v) => toggled.push(v))
            AccessibilityProbe.press(r)
            compare(toggled, [true])
        }
    }

    TestCase {
        name: "ListItemTint"
        when: windowShown

        // A hovered or focused row is tinted, not covered: its text stays readable.
        function test_hoverTintIsLight() {
            const r = createTemporaryObject(row, root)
            mouseMove(r, 50, 10)
            tryVerify(() => r.hovered, 1000)
            verify(r.background.color.a > 0 && r.background.color.a < 0.1, "alpha " + r.background.color.a)
        }
    }
}

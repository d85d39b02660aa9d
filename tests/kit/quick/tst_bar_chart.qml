import QtQuick
import QtTest
import Qor.Kit
import Qor.KitTest.Accessibility
import Qor.KitTest

Item {
    id: root
    width: 500
    height: 400

    Component {
        id: chartComponent
        FocusTraversalGroup {
            property alias chart: chart
            property alias before: before
            width: 400
            height: 300
            KitButton { id: before; text: "before" }
            KitBarChart {
                id: chart
                y: 60
                width: 300
                height: 200
                title: "Traffic"
                values: [{ label: "A", value: 1 }, { label: "B", value: 2 }, { label: "C", value: 3 }]
            }
        }
    }

    TestCase {
        name: "KitBarChart"
        when: windowShown
        property var scene

        function init() {
            scene = createTemporaryObject(chartComponent, root)
            waitForRendering(scene)
        }
        function bubbleText() {
            const b = findChild(scene.chart, "barValue")
            return b && b.visible ? findChild(scene.chart, "barValueText").text : ""
        }

        function test_barsRiseToTheirShareOfTheTop() {
            const chart = scene.chart
            compare(chart.model.max, 3)
            const fills = [0, 1, 2].map((i) => findChild(findChild(chart, "bar" + i), "barFill"))
            tryVerify(() => Math.abs(fills[2].height - findChild(chart, "bar2").height) < 0.5, 1000)
            tryVerify(() => Math.abs(fills[0].height - fills[2].height / 3) < 0.5, 1000)
        }

        function test_pressShowsTheBarsValue() {
            const chart = scene.chart
            compare(bubbleText(), "")
            mouseClick(findChild(chart, "bar1"))
            compare(chart.selectedIndex, 1)
            compare(bubbleText(), "B 2")
        }

        function test_keysStepThroughTheBars() {
            scene.before.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            const chart = scene.chart
            verify(chart.activeFocus)
            compare(bubbleText(), "A 1", "focus shows the first bar")
            keyClick(Qt.Key_Right)
            keyClick(Qt.Key_Right)
            compare(bubbleText(), "C 3")
            keyClick(Qt.Key_Right)   // past the last bar the key passes on; nothing there
            compare(chart.selectedIndex, 2)
            keyClick(Qt.Key_Left)
            compare(bubbleText(), "B 2")
            compare(chart.Accessible.description, "B 2")
            keyClick(Qt.Key_Tab, Qt.ShiftModifier)
            verify(scene.before.activeFocus)
            compare(bubbleText(), "", "leaving takes the value away")
        }

        function test_accessibleNameSummarisesTheChart() {
            const chart = scene.chart
            compare(AccessibilityProbe.role(chart), Accessible.Chart)
            compare(AccessibilityProbe.name(chart), "Traffic, Total 6, A 1, B 2, C 3")
            verify(AccessibilityProbe.press(chart))
            compare(chart.selectedIndex, 0)
            verify(AccessibilityProbe.press(chart))
            compare(chart.selectedIndex, 1)
            verify(!findChild(chart, "noBars").visible)
            chart.values = []
            compare(AccessibilityProbe.name(chart), "Traffic")
            verify(findChild(chart, "noBars").visible)
            verify(!chart.activeFocusOnTab, "nothing to step through")
        }
    }
}

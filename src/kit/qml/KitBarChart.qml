import QtQuick
import Qor.Kit
import Qor.L10n

// A bar chart of daily values (`values`: [{label, value}]), e.g. traffic per day
// with `unit: BarChartState.Bytes`. The axis runs from 0 to a round top with round
// ticks (BarChartState); bars in the primary colour on the scheme's surface. A
// pointer over a bar, a press on it, or Left/Right while the chart has focus select
// a bar and show its label and value above it. Its accessible name summarises the
// chart (title, total, every bar); the selected bar is its description. Without
// bars it says there is no data.
Item {
    id: chart
    property var values: []
    property int unit: BarChartState.Number
    property string title
    property int selectedIndex: -1
    readonly property alias model: chartData
    implicitWidth: 320
    implicitHeight: 200
    activeFocusOnTab: chartData.count > 0
    Accessible.role: Accessible.Chart
    Accessible.name: chartData.summary
    Accessible.description: selectedIndex >= 0 ? chartData.barText(selectedIndex) : ""
    Accessible.onPressAction: chart._step(KitGridRules.Right, true)

    BarChartState {
        id: chartData
        values: chart.values
        unit: chart.unit
        title: chart.title
        totalLabel: L10n.t.total
        onCountChanged: if (chart.selectedIndex >= count) chart.selectedIndex = -1
    }
    FontMetrics { id: metrics; font: Theme.labelSmall }

    function _step(key, wrap) {
        const next = KitGridRules.move(selectedIndex, chartData.count, chartData.count, key)
        if (next >= 0) selectedIndex = next
        else if (wrap && chartData.count > 0) selectedIndex = 0
        return next >= 0
    }
    Keys.onLeftPressed: (event) => { event.accepted = _step(KitGridRules.Left, false) }
    Keys.onRightPressed: (event) => { event.accepted = _step(KitGridRules.Right, false) }
    onActiveFocusChanged: {
        if (activeFocus && selectedIndex < 0 && chartData.count > 0) selectedIndex = 0
        else if (!activeFocus && !pointer.containsMouse) selectedIndex = -1
    }

    readonly property real _axisWidth: {
        let w = 0
        for (const t of chartData.ticks) w = Math.max(w, metrics.advanceWidth(t.text))
        return Math.ceil(w)
    }
    readonly property real _labelHeight: metrics.height + Theme.gapXs
    // Dates under narrow bars would elide to dots: every n-th label shows, counted from
    // the newest bar, n as small as lets the widest label stand whole with a gap.
    readonly property real _labelWidth: {
        let w = 0
        for (const b of chartData.bars) w = Math.max(w, metrics.advanceWidth(b.label))
        return Math.ceil(w)
    }
    readonly property int _labelStep: plot.slot > 0 ? Math.max(1, Math.ceil((_labelWidth + Theme.gapS) / plot.slot)) : 1

    Item {
        id: plot
        x: chart._axisWidth + Theme.gapS
        y: metrics.height / 2
        width: Math.max(0, chart.width - x)
        height: Math.max(0, chart.height - y - chart._labelHeight)
        readonly property real slot: chartData.count > 0 ? width / chartData.count : 0

        Repeater {
            model: chartData.ticks
            // Qt 6.4's linter takes this component for unbound: its reads of outer ids are marked.
            Item {
                required property var modelData
                y: plot.height * (1 - modelData.fraction) // qmllint disable unqualified
                width: plot.width // qmllint disable unqualified
                Rectangle { width: parent.width; height: 1; color: Theme.colors.outlineVariant }
                Text {
                    textFormat: Text.PlainText
                    x: -chart._axisWidth - Theme.gapS // qmllint disable unqualified
                    width: chart._axisWidth // qmllint disable unqualified
                    y: -height / 2
                    horizontalAlignment: Text.AlignRight
                    text: parent.modelData.text
                    font: Theme.labelSmall
                    color: Theme.colors.onSurfaceVariant
                }
            }
        }
        Repeater {
            model: chartData.bars
            // Qt 6.4's linter takes this component for unbound: its reads of outer ids are marked.
            Item {
                id: slotItem
                required property var modelData
                required property int index
                readonly property bool selected: chart.selectedIndex === index // qmllint disable unqualified
                objectName: "bar" + index
                x: plot.slot * index // qmllint disable unqualified
                width: plot.slot // qmllint disable unqualified
                height: plot.height // qmllint disable unqualified
                Rectangle {
                    objectName: "barFill"
                    width: Math.max(2, Math.min(32, slotItem.width * 0.6))
                    height: Math.max(slotItem.modelData.value > 0 ? 2 : 0, slotItem.height * slotItem.modelData.fraction)
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.bottom
                    radius: Math.min(4, width / 2)
                    color: chart.selectedIndex < 0 || slotItem.selected ? Theme.colors.primary : Theme.colors.primaryContainer // qmllint disable unqualified
                    Behavior on height { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
                }
                Text {
                    textFormat: Text.PlainText
                    visible: (chartData.count - 1 - slotItem.index) % chart._labelStep === 0 // qmllint disable unqualified
                    y: plot.height + Theme.gapXs // qmllint disable unqualified
                    width: Math.min(chart._labelWidth, plot.width) // qmllint disable unqualified
                    // Centred under its bar, kept inside the plot at both ends.
                    x: Math.max(-slotItem.x, Math.min(plot.width - slotItem.x - width, (slotItem.width - width) / 2)) // qmllint disable unqualified
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    text: slotItem.modelData.label
                    font: Theme.labelSmall
                    color: slotItem.selected ? Theme.colors.onSurface : Theme.colors.onSurfaceVariant
                }
            }
        }
        KitText {
            objectName: "noBars"
            visible: chartData.count === 0
            anchors.centerIn: parent
            text: L10n.t.noData
            font: Theme.bodyMedium
            color: Theme.colors.onSurfaceVariant
        }
        MouseArea {
            id: pointer
            anchors.fill: parent
            hoverEnabled: true
            function _at(x) { return plot.slot > 0 ? Math.max(0, Math.min(chartData.count - 1, Math.floor(x / plot.slot))) : -1 }
            onPositionChanged: (mouse) => chart.selectedIndex = _at(mouse.x)
            onPressed: (mouse) => chart.selectedIndex = _at(mouse.x)
            onExited: if (!chart.activeFocus) chart.selectedIndex = -1
        }
        // The selected bar's label and value, above the bar, kept inside the chart.
        Rectangle {
            id: bubble
            objectName: "barValue"
            visible: chart.selectedIndex >= 0
            readonly property var bar: chart.selectedIndex >= 0 ? chartData.bars[chart.selectedIndex] : null
            width: bubbleText.implicitWidth + 2 * Theme.gapS
            height: bubbleText.implicitHeight + Theme.gapXs * 2
            radius: Theme.radiusS
            color: Theme.colors.inverseSurface
            x: Math.max(-plot.x, Math.min(chart.width - plot.x - width,
                                          plot.slot * (chart.selectedIndex + 0.5) - width / 2))
            y: bar ? Math.max(-plot.y, plot.height * (1 - bar.fraction) - height - Theme.gapXs) : 0
            Text {
                id: bubbleText
                textFormat: Text.PlainText
                objectName: "barValueText"
                anchors.centerIn: parent
                text: chart.selectedIndex >= 0 ? chartData.barText(chart.selectedIndex) : ""
                font: Theme.labelMedium
                color: Theme.colors.onInverseSurface
            }
        }
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: -Theme.gapXs
        radius: Theme.radiusS
        color: "transparent"
        border.width: 2
        border.color: Theme.colors.secondary
        visible: chart.activeFocus
    }
}

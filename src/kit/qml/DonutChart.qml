import QtQuick
import Qor.Kit
import Qor.L10n

// Shares as a ring of segments; a new `segments` list animates over 300 ms from the
// previous one.
DonutChartItem {
    id: chart
    property int duration: 300
    strokeWidth: Theme.ap(10)
    Accessible.role: Accessible.Chart
    Accessible.name: L10n.t.traffic
    onSegmentsChanged: { anim.stop(); progress = 0; anim.start() }
    NumberAnimation { id: anim; target: chart; property: "progress"; from: 0; to: 1; duration: chart.duration }
}

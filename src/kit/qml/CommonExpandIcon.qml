import QtQuick
import Qor.Kit

// The expand arrow: turns half a turn clockwise between collapsed and expanded in
// 200 ms (fast-out-slow-in).
Icon {
    id: root
    property bool isExpanded: false
    // The controller value, 0 collapsed .. 1 expanded.
    property real value: 0
    readonly property real turns: 0.5 * Motion.curve("fastOutSlowIn", value)
    readonly property bool turning: turn.running

    name: "expand_more"
    rotation: turns * 360
    Component.onCompleted: value = isExpanded ? 1 : 0
    onIsExpandedChanged: {
        turn.stop()
        turn.to = isExpanded ? 1 : 0
        turn.duration = Math.round(200 * Math.abs(turn.to - value))
        turn.start()
    }
    NumberAnimation {
        id: turn
        target: root
        property: "value"
    }
}

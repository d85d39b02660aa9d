import QtQuick
import Qor.Kit

// What a switch draws: a track in the primary colour with a large knob at its end
// while checked, an outlined track with a small knob at its start otherwise. Rows
// and menu entries that carry a switch share it.
Rectangle {
    id: track
    property bool checked: false
    implicitWidth: 52
    implicitHeight: 32
    radius: height / 2
    color: checked ? Theme.colors.primary : Theme.colors.surfaceContainerHighest
    border.width: checked ? 0 : 2
    border.color: Theme.colors.outline
    Rectangle {
        readonly property real d: track.checked ? 24 : 16
        width: d; height: d; radius: d / 2
        anchors.verticalCenter: parent.verticalCenter
        x: track.checked ? parent.width - d - 4 : 8
        color: track.checked ? Theme.colors.onPrimary : Theme.colors.outline
        Behavior on x { NumberAnimation { duration: 150 } }
    }
}

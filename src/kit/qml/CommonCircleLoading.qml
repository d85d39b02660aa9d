import QtQuick
import Qor.Kit
import Qor.L10n

// The loading indicator: a star in the primary colour that turns once every 3 s
// while its points breathe between 3 and 9 (ease-in-out, 1 s each way). It fills
// the room its parent gives it.
Item {
    id: root
    // Driven by the animation below alone (a real starts at 0).
    property real pointsValue
    readonly property real points: 3 + 6 * Motion.curve("easeInOut", pointsValue)
    readonly property bool running: turn.running

    implicitWidth: 48
    implicitHeight: 48
    Accessible.role: Accessible.Animation
    Accessible.name: L10n.t.loading
    Accessible.ignored: !visible

    StarPainter {
        id: star
        anchors.fill: parent
        color: Theme.colors.primary
        points: root.points
        RotationAnimator on rotation {
            id: turn
            from: 0
            to: 360
            duration: 3000
            loops: Animation.Infinite
            running: root.visible
        }
    }
    SequentialAnimation on pointsValue {
        loops: Animation.Infinite
        running: root.visible
        NumberAnimation { from: 0; to: 1; duration: 1000 }
        NumberAnimation { from: 1; to: 0; duration: 1000 }
    }
}

import QtQuick
import Qor.Kit

// Fades and grows its content in once, when it is first shown: opaque from 30 % of
// the entry on, scale from 0.7 to 1 through linear-out-slow-in, 300 ms ease-in-out.
Item {
    id: root
    default property alias content: inner.data
    // The entry's value after its curve, 0..1.
    property real progress: 0
    readonly property bool entering: entry.running

    implicitWidth: inner.childrenRect.width
    implicitHeight: inner.childrenRect.height

    Item {
        id: inner
        anchors.fill: parent
        opacity: Math.min(root.progress / 0.3, 1)
        scale: 0.7 + 0.3 * Motion.curve("linearOutSlowIn", root.progress)
        transformOrigin: Item.Center
    }
    NumberAnimation {
        id: entry
        target: root
        property: "progress"
        from: 0
        to: 1
        duration: 300
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.42, 0.0, 0.58, 1.0, 1.0, 1.0]
        Component.onCompleted: start()
    }
}

import QtQuick
import Qor.Kit

// The entrance of FadeScaleEnterBox as values any item can take: opaque from 30 % of
// `animation` on, scale from 0.7 to 1 through linear-out-slow-in. With `run` set as
// it is made, it drives `animation` itself, once, over 300 ms through ease-in-out.
QtObject {
    id: transition
    property real animation: 0
    readonly property real opacity: Motion.curve("first30", animation)
    readonly property real scale: 0.7 + 0.3 * Motion.curve("linearOutSlowIn", animation)
    property bool run: false
    readonly property bool running: _entry.running
    signal finished()

    property NumberAnimation _entry: NumberAnimation {
        target: transition
        property: "animation"
        from: 0
        to: 1
        duration: 300
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.42, 0.0, 0.58, 1.0, 1.0, 1.0]
        onFinished: transition.finished()
    }
    Component.onCompleted: if (run) _entry.start()
}

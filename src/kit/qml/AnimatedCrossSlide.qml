import QtQuick
import Qor.Kit

// Shows one of two contents and slides and fades between them: the first leaves to
// the left while the second comes in from the right, and back. Its height follows
// the content in front. The content at the back takes no input or focus and is
// hidden from assistive technology.
Item {
    id: root
    enum CrossSlideState { ShowFirst, ShowSecond }

    property Component firstComponent
    property Component secondComponent
    property int crossSlideState: AnimatedCrossSlide.ShowFirst
    property int duration: 250
    property int reverseDuration: -1
    property string firstCurve: "linear"
    property string secondCurve: "easeOut"
    property int sizeDuration: duration
    property bool excludeBottomFocus: true

    // The controller: 0 shows the first, 1 the second; direction +1 forward, -1 back.
    property real value: 0
    property int direction: 0
    readonly property bool running: slide.running
    readonly property bool secondInFront: direction > 0 || (direction === 0 && value >= 1)
    readonly property real firstAnimation: 1 - Motion.curve(firstCurve, value)
    readonly property real secondAnimation: Motion.curve(secondCurve, value)
    readonly property var firstItem: first.item
    readonly property var secondItem: second.item
    readonly property var frontItem: secondInFront ? second.item : first.item

    clip: true
    implicitWidth: frontItem ? frontItem.implicitWidth : 0
    implicitHeight: frontItem ? frontItem.implicitHeight : 0
    Behavior on implicitHeight {
        enabled: root._ready
        NumberAnimation { duration: root.sizeDuration }
    }
    property bool _ready: false

    Component.onCompleted: {
        if (crossSlideState === AnimatedCrossSlide.ShowSecond) value = 1
        _ready = true
    }
    onCrossSlideStateChanged: {
        if (!_ready) return
        const forward = crossSlideState === AnimatedCrossSlide.ShowSecond
        const span = forward ? duration : (reverseDuration >= 0 ? reverseDuration : duration)
        slide.stop()
        direction = forward ? 1 : -1
        slide.to = forward ? 1 : 0
        slide.duration = Math.round(span * Math.abs(slide.to - value))
        slide.start()
    }

    NumberAnimation {
        id: slide
        target: root
        property: "value"
        onStopped: root.direction = 0
    }

    Loader {
        id: first
        sourceComponent: root.firstComponent
        readonly property bool front: !root.secondInFront
        width: root.width
        z: front ? 1 : 0
        opacity: root.firstAnimation
        x: -(1 - root.firstAnimation) * width
        visible: front || root.running
        enabled: front || !root.excludeBottomFocus
        Accessible.ignored: !front
    }
    Loader {
        id: second
        sourceComponent: root.secondComponent
        readonly property bool front: root.secondInFront
        width: root.width
        z: front ? 1 : 0
        opacity: root.secondAnimation
        x: (1 - root.secondAnimation) * width
        visible: front || root.running
        enabled: front || !root.excludeBottomFocus
        Accessible.ignored: !front
    }
}

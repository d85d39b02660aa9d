import QtQuick
import QtQuick.Templates as T
import Qor.Kit

// The text-scale slider: a 16 high track with a gap around a tall narrow thumb. While
// disabled it ignores input and keeps its value; its owner greys it out (DisabledMask),
// so it draws its colours alike in both states.
T.Slider {
    id: control
    property string accessibleName
    signal moved(real v)
    stepSize: 0
    implicitHeight: 44
    implicitWidth: 200
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Slider
    Accessible.name: accessibleName
    Accessible.onIncreaseAction: { increase(); moved(value) }
    Accessible.onDecreaseAction: { decrease(); moved(value) }
    Keys.onLeftPressed: { decrease(); moved(value) }
    Keys.onRightPressed: { increase(); moved(value) }
    onMoved: {}
    // A press or drag reports every change.
    onPositionChanged: if (pressed) moved(from + position * (to - from))

    background: Item {
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - 16) / 2
        width: control.availableWidth
        height: 16
        Rectangle {
            width: Math.max(0, control.visualPosition * parent.width - 6)
            height: parent.height
            radius: 8
            color: Theme.colors.primary
        }
        Rectangle {
            x: control.visualPosition * parent.width + 6
            width: Math.max(0, parent.width - x)
            height: parent.height
            radius: 8
            color: Theme.colors.secondaryContainer
        }
    }
    handle: Rectangle {
        x: control.leftPadding + control.visualPosition * (control.availableWidth - width)
        y: control.topPadding + (control.availableHeight - height) / 2
        width: control.pressed || control.visualFocus ? 2 : 4
        height: 44
        radius: 2
        color: Theme.colors.primary
        // The overlay round the thumb: primary at 10 % while dragged or focused, at
        // 8 % while hovered, else none.
        Rectangle {
            objectName: "sliderOverlay"
            anchors.centerIn: parent
            width: 40
            height: 40
            radius: 20
            color: Theme.colors.primary
            opacity: !control.enabled ? 0
                   : control.pressed || control.visualFocus ? 0.10
                   : control.hovered ? 0.08 : 0
        }
    }
}

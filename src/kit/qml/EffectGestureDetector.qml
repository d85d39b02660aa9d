import QtQuick
import Qor.Kit

// Shrinks its content to 95 % while it is long-pressed and reports the long press;
// presses still reach the content.
Item {
    id: root
    default property alias content: holder.data
    property real pressScale: 1.0
    signal longPress()

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    TvActivateWrapper {
        anchors.fill: parent
        Item {
            id: holder
            anchors.fill: parent
            scale: root.pressScale
            transformOrigin: Item.Center
            Behavior on scale {
                NumberAnimation {
                    duration: 200
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: [0.0, 0.0, 0.58, 1.0, 1.0, 1.0]
                }
            }
        }
    }
    TapHandler {
        id: tap
        onLongPressed: {
            root.pressScale = 0.95
            root.longPress()
        }
        onPressedChanged: if (!pressed) root.pressScale = 1.0
        onCanceled: root.pressScale = 1.0
    }
}

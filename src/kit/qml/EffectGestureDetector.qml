import QtQuick
import Qor.Kit

// Shrinks its content to 95 % while it is long-pressed and reports the long press;
// presses still reach the content. Content that is a control of its own (a card, a
// button: it has a long press and a pressed state) recognises the long press itself
// and keeps its taps; other content is watched here.
Item {
    id: root
    default property alias content: holder.data
    property real pressScale: 1.0
    signal longPress()

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    readonly property var _control: {
        const c = holder.children.length === 1 ? holder.children[0] : null
        return c && c.pressAndHold !== undefined && c.pressed !== undefined ? c : null
    }
    function _held() {
        pressScale = 0.95
        longPress()
    }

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
        enabled: root._control === null
        onLongPressed: root._held()
        onPressedChanged: if (!pressed) root.pressScale = 1.0
        onCanceled: root.pressScale = 1.0
    }
    Connections {
        target: root._control
        ignoreUnknownSignals: true
        function onPressAndHold() { root._held() }
        function onPressedChanged() { if (!root._control.pressed) root.pressScale = 1.0 }
        function onCanceled() { root.pressScale = 1.0 }
    }
}

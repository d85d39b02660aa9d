import QtQuick
import Qor.Kit
import Qor.L10n

// A full-height panel sliding in from the right edge over 300 ms (out over 200 ms) on
// the standard decelerate curve, over a barrier that darkens to black at alpha 138;
// with blur, the page behind is blurred. A tap on the barrier closes it without a value.
RouteLayer {
    id: layer
    anchors.fill: parent
    openDuration: 300
    closeDuration: 200
    contentParent: panel
    fillContent: true
    property real maxWidth: 360
    property bool blur: true
    readonly property alias panel: panel

    Rectangle {
        id: barrier
        objectName: "sideSheetBarrier"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, FrameRules.sideSheetBarrierAlpha(layer.t) / 255)
        Accessible.role: Accessible.Button
        Accessible.name: L10n.t.text("dismiss")
        MouseArea {
            anchors.fill: parent
            onClicked: if (!layer.leaving) layer.closeRoute(undefined, false)
        }
    }
    Rectangle {
        id: panel
        objectName: "sideSheetPanel"
        width: Math.min(layer.maxWidth, layer.width)
        height: layer.height
        x: FrameRules.sideSheetX(layer.width, width, layer.t)
        color: Theme.colors.surface
        clip: true
        Accessible.role: Accessible.Dialog
        MouseArea { anchors.fill: parent; z: -1 }
    }
}

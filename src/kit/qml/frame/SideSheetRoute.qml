import QtQuick
import Qor.Kit
import Qor.L10n

// A full-height panel sliding in from the right edge over 300 ms (out over 200 ms) on
// the standard decelerate curve, over a barrier that darkens to black at alpha 138;
// with blur, the page behind is blurred. A tap on the barrier is Back on it: the page's guard is asked first.
RouteLayer {
    id: route
    anchors.fill: parent
    openDuration: 300
    closeDuration: 200
    contentParent: panel
    fillContent: true
    property real maxWidth: 360
    property bool blur: true
    readonly property alias panel: panel

    // Made with the route whether it blurs or not, and emptied when it does not: a
    // blur that comes and goes with a Loader of its own left a context of it behind
    // when a blurred sheet followed one without blur.
    BackdropBlur {
        objectName: "sideSheetBlur"
        visible: route.blur
        opacity: route.t
        source: route.blur && route.navigator ? route.navigator.pages : null
    }
    Rectangle {
        id: barrier
        objectName: "sideSheetBarrier"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, FrameRules.sideSheetBarrierAlpha(route.t) / 255)
        Accessible.role: Accessible.Button
        Accessible.name: L10n.t.dismiss
        Accessible.onPressAction: route.goBack()
        MouseArea {
            anchors.fill: parent
            onClicked: route.goBack()
        }
    }
    Rectangle {
        id: panel
        objectName: "sideSheetPanel"
        width: Math.min(route.maxWidth, route.width)
        height: route.height
        x: FrameRules.sideSheetX(route.width, width, route.t)
        color: Theme.colors.surface
        clip: true
        Accessible.role: Accessible.Dialog
        Accessible.name: route.content && route.content.title !== undefined ? route.content.title : ""
        MouseArea { anchors.fill: parent; z: -1 }
    }
}

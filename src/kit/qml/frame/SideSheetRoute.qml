import QtQuick
import Qor.Kit
import Qor.L10n

// A full-height panel sliding in from the right edge over 300 ms (out over 200 ms) on
// the standard decelerate curve, over a barrier that darkens to black at alpha 138;
// with blur, the page behind is blurred. A tap on the barrier closes it without a value.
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

    Loader {
        anchors.fill: parent
        active: route.blur && !!route.navigator
        opacity: route.t
        // Qt 6.4's linter takes this component for unbound: its reads of outer ids are marked.
        sourceComponent: BackdropBlur { source: route.navigator ? route.navigator.pages : null } // qmllint disable unqualified
    }
    Rectangle {
        id: barrier
        objectName: "sideSheetBarrier"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, FrameRules.sideSheetBarrierAlpha(route.t) / 255)
        Accessible.role: Accessible.Button
        Accessible.name: L10n.t.checkinClose
        Accessible.onPressAction: if (!route.leaving) route.closeRoute(undefined, false)
        MouseArea {
            anchors.fill: parent
            onClicked: if (!route.leaving) route.closeRoute(undefined, false)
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
        MouseArea { anchors.fill: parent; z: -1 }
    }
}

import QtQuick
import Qor.Kit
import Qor.L10n

// A sheet rising from the bottom edge over a barrier of black at alpha 138. It is as
// tall as its content, at most 9/16 of the window unless scroll-controlled, where it
// may take the whole height. A tap on the barrier closes it without a value.
RouteLayer {
    id: route
    anchors.fill: parent
    openDuration: 250
    closeDuration: 200
    openEasing: Easing.OutCubic
    contentParent: sheet
    fillContent: true
    property bool scrollControlled: false
    readonly property real maxHeight: scrollControlled ? height : height * 9 / 16
    readonly property alias sheet: sheet

    Rectangle {
        objectName: "bottomSheetBarrier"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 138 / 255 * route.t)
        Accessible.role: Accessible.Button
        Accessible.name: L10n.t.checkinClose
        Accessible.onPressAction: if (!route.leaving) route.closeRoute(undefined, false)
        MouseArea {
            anchors.fill: parent
            onClicked: if (!route.leaving) route.closeRoute(undefined, false)
        }
    }
    Item {
        id: sheet
        objectName: "bottomSheet"
        width: route.width
        height: Math.min(route.maxHeight, route.content ? route.content.implicitHeight : 0)
        y: route.height - height * route.t
        MouseArea { anchors.fill: parent; z: -1 }
    }
}

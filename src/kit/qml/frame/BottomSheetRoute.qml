import QtQuick
import Qor.Kit
import Qor.L10n

// A sheet rising from the bottom edge over a barrier of black at alpha 138. It is as
// tall as its content, at most 9/16 of the window unless scroll-controlled, where it
// may take the whole height. A tap on the barrier is Back on it: the page's guard is
// asked first. The sheet follows a downward drag and closes the same way past its
// threshold.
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
        Accessible.name: L10n.t.dismiss
        Accessible.onPressAction: route.goBack()
        MouseArea {
            anchors.fill: parent
            onClicked: route.goBack()
        }
    }
    // How far the sheet follows a downward drag. Let go past half its height, or
    // flung down faster than 700 px/s, it is Back (its page is asked first); otherwise
    // it settles back.
    property real dragOffset: 0
    readonly property real flingVelocity: 700
    function _dragEnded(velocity) {
        if (dragOffset > sheet.height / 2 || velocity > flingVelocity) {
            goBack()
            if (!leaving)
                settle.start()
        } else {
            settle.start()
        }
    }
    NumberAnimation {
        id: settle
        target: route
        property: "dragOffset"
        to: 0
        duration: 200
        easing.type: Easing.OutCubic
    }
    onLeavingChanged: if (leaving) settle.stop()
    Item {
        id: sheet
        objectName: "bottomSheet"
        width: route.width
        height: Math.min(route.maxHeight, route.content ? route.content.implicitHeight : 0)
        y: route.height - height * route.t + route.dragOffset
        MouseArea { anchors.fill: parent; z: -1 }
        DragHandler {
            id: drag
            objectName: "bottomSheetDrag"
            target: null
            xAxis.enabled: false
            enabled: !route.leaving
            property real startOffset: 0
            onActiveChanged: {
                if (active) {
                    settle.stop()
                    startOffset = route.dragOffset
                } else {
                    route._dragEnded(centroid.velocity.y)
                }
            }
            onTranslationChanged: if (active) route.dragOffset = Math.max(0, startOffset + translation.y)
        }
    }
}

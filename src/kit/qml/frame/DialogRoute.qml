import QtQuick
import Qor.Kit
import Qor.L10n

// A modal dialog: fades and scales in over 150 ms (out over 75 ms) over a barrier of
// black at alpha 97. A tap on the barrier is Back on a dismissible dialog.
RouteLayer {
    id: route
    anchors.fill: parent
    openDuration: 150
    closeDuration: 75
    contentParent: box
    property bool blur: false

    // Made with the route and emptied without blur, as the side sheet's.
    BackdropBlur {
        objectName: "dialogBlur"
        visible: route.blur
        opacity: route.t
        source: route.blur && route.navigator ? route.navigator.pages : null
    }
    Rectangle {
        id: barrier
        objectName: "dialogBarrier"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 97 / 255 * route.t)
        Accessible.role: Accessible.Button
        Accessible.name: L10n.t.dismiss
        Accessible.onPressAction: if (route.dismissible) route.goBack()
        Accessible.ignored: !route.dismissible
        MouseArea {
            anchors.fill: parent
            onClicked: if (route.dismissible) route.goBack()
        }
    }
    Item {
        id: box
        objectName: "dialogBox"
        anchors.centerIn: parent
        width: childrenRect.width
        height: childrenRect.height
        opacity: route.t
        scale: 0.8 + 0.2 * route.t
        // Presses inside the dialog stay inside.
        MouseArea { anchors.fill: parent; z: -1 }
    }
}

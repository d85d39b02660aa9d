import QtQuick
import Qor.Kit
import Qor.L10n

// A modal dialog: fades and scales in over 150 ms (out over 75 ms) over a barrier of
// black at alpha 97. A tap on the barrier closes a dismissible dialog without a value.
RouteLayer {
    id: route
    anchors.fill: parent
    openDuration: 150
    closeDuration: 75
    contentParent: box
    property bool blur: false

    Loader {
        anchors.fill: parent
        active: route.blur && !!route.navigator
        opacity: route.t
        // Qt 6.4's linter takes this component for unbound: its reads of outer ids are marked.
        sourceComponent: BackdropBlur { source: route.navigator ? route.navigator.pages : null } // qmllint disable unqualified
    }
    Rectangle {
        id: barrier
        objectName: "dialogBarrier"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 97 / 255 * route.t)
        Accessible.role: Accessible.Button
        Accessible.name: L10n.t.checkinClose
        Accessible.onPressAction: if (route.dismissible && !route.leaving) route.closeRoute(undefined, false)
        Accessible.ignored: !route.dismissible
        MouseArea {
            anchors.fill: parent
            onClicked: if (route.dismissible && !route.leaving) route.closeRoute(undefined, false)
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

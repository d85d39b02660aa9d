import QtQuick
import Qor.Kit
import "Routes.js" as Routes

// The page an OpenContainer opens: a surface that grows from the closed element's
// rectangle to the whole navigator over 300 ms while the page fades in over it, and
// shrinks back to where the element is now when the page closes.
RouteLayer {
    id: route
    anchors.fill: parent
    openDuration: 300
    closeDuration: 300
    contentParent: pageBox
    property rect begin: Qt.rect(0, 0, 0, 0)
    property Component closedComponent
    // Measures the closed element again when the page closes.
    property var measure: null
    // The direction changed in mid-flight.
    property bool interrupted: false
    readonly property real curved: FrameRules.containerCurve(t, leaving, interrupted)
    readonly property real pageOpacity: FrameRules.containerOpenOpacity(t, leaving, interrupted)
    readonly property bool settled: t >= 1 && !leaving

    onLeavingChanged: {
        if (!leaving) return
        interrupted = t < 1
        if (measure) {
            const r = measure()
            if (r) begin = r
        }
    }

    Rectangle {
        id: surface
        objectName: "containerSurface"
        x: route.settled ? 0 : route.begin.x * (1 - route.curved)
        y: route.settled ? 0 : route.begin.y * (1 - route.curved)
        width: route.settled ? route.width : route.begin.width + (route.width - route.begin.width) * route.curved
        height: route.settled ? route.height : route.begin.height + (route.height - route.begin.height) * route.curved
        color: Theme.colors.surface
        clip: true
        // Presses do not reach the page below.
        MouseArea { anchors.fill: parent }
        Loader {
            objectName: "containerClosed"
            active: !route.settled && route.closedComponent !== null
            sourceComponent: route.closedComponent
            width: route.begin.width
            height: route.begin.height
            scale: route.begin.width > 0 ? surface.width / route.begin.width : 1
            transformOrigin: Item.TopLeft
            opacity: 1
        }
        Item {
            id: pageBox
            objectName: "containerPage"
            width: route.width
            height: route.height
            opacity: route.settled ? 1 : route.pageOpacity
        }
    }
}

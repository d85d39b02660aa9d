import QtQuick
import Qt5Compat.GraphicalEffects
import Qor.Kit
import Qor.L10n

// A menu over the page: a barrier without colour that closes it on a tap, and the
// card placed so that its top-right corner sits at the anchor, kept 16 px inside the
// right and bottom edges and never past the left or top edge. A card bigger than the
// window is cut to it and scrolls. It grows from its top-right corner over 250 ms on
// ease-out-back, dropping 2 % of its height into place.
RouteLayer {
    id: route
    anchors.fill: parent
    openDuration: 250
    closeDuration: 250
    openEasing: Easing.Linear
    contentParent: scroller.contentItem
    property point anchor: Qt.point(0, 0)
    readonly property real curved: Motion.curve("easeOutBack", t)
    readonly property rect placement: content
        ? FrameRules.placePopup(width, height, content.implicitWidth, content.implicitHeight, anchor.x, anchor.y)
        : Qt.rect(0, 0, 0, 0)
    readonly property alias card: card

    MouseArea {
        objectName: "popupBarrier"
        anchors.fill: parent
        onClicked: if (!route.leaving) route.closeRoute(undefined, false)
        Accessible.role: Accessible.Button
        Accessible.name: L10n.t.dismiss
        Accessible.onPressAction: if (!route.leaving) route.closeRoute(undefined, false)
    }
    // Elevation: a soft shadow around the card.
    RectangularGlow {
        x: card.x
        y: card.y + 4
        width: card.width
        height: card.height
        opacity: card.opacity
        glowRadius: 12
        spread: 0.05
        cornerRadius: card.radius + glowRadius
        color: Qt.rgba(0, 0, 0, Theme.dark ? 0.5 : 0.22)
    }
    Rectangle {
        id: card
        objectName: "popupCard"
        x: route.placement.x
        y: route.placement.y
        width: route.placement.width
        height: route.placement.height
        radius: 14
        color: Theme.colors.surfaceContainer
        clip: true
        opacity: Math.min(1, Math.max(0, route.curved))
        transform: [
            Scale {
                origin.x: card.width
                origin.y: 0
                xScale: Math.max(0, route.curved)
                yScale: Math.max(0, route.curved)
            },
            Translate { y: -0.02 * card.height * (1 - route.curved) }
        ]
        Accessible.role: Accessible.PopupMenu
        MouseArea { anchors.fill: parent }
        KitFlickable {
            id: scroller
            anchors.fill: parent
            contentWidth: width
            contentHeight: route.content ? route.content.implicitHeight : 0
            hiddenBar: contentHeight <= height
        }
    }
}

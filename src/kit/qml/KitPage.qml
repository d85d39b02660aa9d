import QtQuick
import Qor.Kit

// The base of a scrolling page: a PageFocusScope (title as its accessible name,
// arrows by the page traversal) over a KitFlickable whose content is this item's
// children, laid out `padding` inside its edges. Whatever takes focus inside is
// scrolled into view whole with `revealMargin` to spare, so Tab and the arrows never
// leave focus off screen. Children set their width from `parent.width`.
//
// A long list on a page is a KitListView or KitGrid of its own, not rows inside the
// page: those create only the rows on screen and move focus by row (see docs/kit.md).
PageFocusScope {
    id: page
    default property alias content: body.data
    property alias flickable: scroller
    property real padding: Theme.gapL
    property alias revealMargin: scroller.revealMargin
    // Behind the content (transparent: the page shows what it is placed on).
    property color color: "transparent"
    focus: true

    Rectangle {
        anchors.fill: parent
        color: page.color
    }

    KitFlickable {
        id: scroller
        objectName: "pageScroller"
        anchors.fill: parent
        keepFocusVisible: true
        contentWidth: width
        contentHeight: body.height + 2 * page.padding
        Item {
            id: body
            x: page.padding
            y: page.padding
            width: scroller.width - 2 * page.padding
            height: childrenRect.y + childrenRect.height
        }
    }
}

import QtQuick
import Qor.Kit

// A looping carousel of pages (`model`, and a `delegate` that fills
// `PathView.view.width` x `PathView.view.height`) with a row of dots below (or, with
// dotsOverPages, round points over the bottom of the pages). Swiping,
// Left and Right, and the dots change the page; every `interval` ms it moves on by
// itself, except while hovered, focused or hidden (CarouselState, on the
// application clock). A single page shows no dots, does not loop and stays put.
// Enter or Space gives `activated(index)`.
Item {
    id: root
    property alias model: pages.model
    property alias delegate: pages.delegate
    property alias interval: carousel.interval
    property alias currentIndex: carousel.currentIndex
    property string title
    // How long a slide takes.
    property int slideDuration: 300
    // The dots as round points over the bottom of the pages (8 above the edge), not
    // in a row of their own below them.
    property bool dotsOverPages: false
    readonly property int count: pages.count
    readonly property alias looping: carousel.looping
    readonly property alias running: carousel.running
    signal activated(int index)

    implicitWidth: 320
    implicitHeight: 180
    activeFocusOnTab: count > 0
    Accessible.role: Accessible.PageTabList
    Accessible.name: title
    Accessible.description: count > 0 ? carousel.dotName(carousel.currentIndex) : ""
    Accessible.onPressAction: if (count > 0) activated(carousel.currentIndex)

    CarouselState {
        id: carousel
        count: pages.count
        hovered: hover.hovered
        focused: root.activeFocus
        shown: root.visible && root.Window.window !== null && root.Window.visibility !== Window.Hidden
               && root.Window.visibility !== Window.Minimized
    }
    HoverHandler { id: hover }

    Keys.onLeftPressed: (event) => {
        event.accepted = carousel.looping
        carousel.previous()
    }
    Keys.onRightPressed: (event) => {
        event.accepted = carousel.looping
        carousel.next()
    }
    function _activate(event) {
        if (count === 0) return
        event.accepted = true
        activated(carousel.currentIndex)
    }
    Keys.onReturnPressed: (event) => _activate(event)
    Keys.onEnterPressed: (event) => _activate(event)
    Keys.onSpacePressed: (event) => _activate(event)

    PathView {
        id: pages
        objectName: "carouselPages"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: dots.visible && !root.dotsOverPages ? dots.top : parent.bottom
        clip: true
        interactive: carousel.looping
        snapMode: PathView.SnapOneItem
        highlightRangeMode: PathView.StrictlyEnforceRange
        preferredHighlightBegin: 0.5
        preferredHighlightEnd: 0.5
        highlightMoveDuration: root.slideDuration
        // One page each side of the shown one (fewer with fewer pages), a page apart.
        readonly property int span: Math.max(1, Math.min(count, 3))
        pathItemCount: span
        path: Path {
            startX: pages.width / 2 - pages.span * pages.width / 2
            startY: pages.height / 2
            PathLine {
                x: pages.width / 2 + pages.span * pages.width / 2
                y: pages.height / 2
            }
        }
        currentIndex: carousel.currentIndex
        onCurrentIndexChanged: carousel.currentIndex = currentIndex
    }

    Row {
        id: dots
        objectName: "carouselDots"
        visible: carousel.looping
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.dotsOverPages ? 8 - 7 : 0
        height: visible ? (root.dotsOverPages ? 14 : 24) : 0
        Repeater {
            model: carousel.looping ? root.count : 0
            // Qt 6.4's linter takes this component for unbound: its reads of outer ids are marked.
            Item {
                id: dot
                required property int index
                readonly property bool current: carousel.currentIndex === index // qmllint disable unqualified
                objectName: "dot" + index
                width: root.dotsOverPages ? 18 : 20 // qmllint disable unqualified
                height: parent.height
                Accessible.role: Accessible.PageTab
                Accessible.name: carousel.dotName(index) // qmllint disable unqualified
                Accessible.selectable: true
                Accessible.selected: current
                Accessible.onPressAction: carousel.select(index) // qmllint disable unqualified
                Rectangle {
                    visible: !root.dotsOverPages // qmllint disable unqualified
                    anchors.centerIn: parent
                    width: dot.current ? 16 : 6
                    height: 6
                    radius: 3
                    color: dot.current ? Theme.colors.primary : Theme.colors.outlineVariant
                    Behavior on width { NumberAnimation { duration: 200 } }
                }
                // Over the pages: a round point with a small shadow, 10 across in the
                // primary colour for the current page, else 8 in white at 70 %.
                Rectangle {
                    visible: root.dotsOverPages // qmllint disable unqualified
                    anchors.centerIn: parent
                    anchors.verticalCenterOffset: 1
                    width: point.width
                    height: width
                    radius: width / 2
                    color: ColorExt.withAlpha(Theme.colors.shadow, 60)
                }
                Rectangle {
                    id: point
                    visible: root.dotsOverPages // qmllint disable unqualified
                    anchors.centerIn: parent
                    width: dot.current ? 10 : 8
                    height: width
                    radius: width / 2
                    color: dot.current ? Theme.colors.primary : Qt.rgba(1, 1, 1, 0.7)
                    Behavior on width { NumberAnimation { duration: 300 } }
                    Behavior on color { ColorAnimation { duration: 300 } }
                }
                Rectangle {
                    anchors.centerIn: parent
                    width: 24
                    height: 14
                    radius: 7
                    color: "transparent"
                    border.width: 2
                    border.color: Theme.colors.secondary
                    visible: root.activeFocus && dot.current // qmllint disable unqualified
                }
                TapHandler { onTapped: carousel.select(dot.index) } // qmllint disable unqualified
            }
        }
    }
}

import QtQuick
import QtQuick.Layouts
import Qor.Kit
import Qor.Account
import Qor.L10n

// The frame of every sign-in page. Wide (over 600): a brand pane and the form
// pane side by side, 4 : 6. Narrow: the header band, the brand and a card holding
// the form. The page's form goes in as the default content.
PageFocusScope {
    id: root
    // `title` (the page's own, and its accessible name) comes from the page scope.
    property string subtitle
    property string paneIcon: "security"
    property string paneTitle: L10n.t.appName
    property string cardDescription: subtitle
    property string brandSubtitle
    property bool showBrand: true
    property string brandIcon
    // Items over the page: toolbar (top left), actions (top right).
    property alias overlay: overlaySlot.data
    default property alias content: formColumn.data
    readonly property bool narrow: width <= 600
    readonly property color headerColor: AuthKit.headerBackground(Theme.seedColor, Theme.dark)
    readonly property color brandInk: AuthKit.needsLightForeground(headerColor) ? "white" : Theme.colors.primary
    readonly property string footer: AuthKit.footer(L10n.t.appName)

    Rectangle {
        anchors.fill: parent
        color: root.narrow ? (Theme.dark ? Theme.colors.surfaceContainerLowest : Theme.colors.surfaceContainerLowest)
                           : Theme.colors.surface
    }
    // Wide: the background picture stretched over the whole page; the form pane covers
    // its right part with the page colour and the brand pane shows it darkened. The
    // sign-in page is the application's first page: the picture is asked for only once
    // the page has been drawn, and drawn off the main thread, so the first frame neither
    // waits for it nor shares the processor with it (the brand pane shows its own colour
    // until then). The narrow layout never loads it.
    property bool _synced: false
    property bool _drawnOnce: false
    Connections {
        target: root.Window.window
        enabled: !root._drawnOnce
        // A frame swapped before the scene took this page in (one already on its way
        // when the page was made) does not count; the request waits for the next turn
        // of the event loop, after everything else that follows the swap.
        function onBeforeSynchronizing() { root._synced = true }
        // Qt.callLater is a method; Qt 6.4's linter reads its declaration as a property.
        function onFrameSwapped() { if (root._synced) Qt.callLater(() => { root._drawnOnce = true }) } // qmllint disable type
    }
    Image {
        id: backdrop
        objectName: "signInBackdrop"
        visible: !root.narrow
        anchors.fill: parent
        source: root._drawnOnce && !root.narrow && width > 0 && height > 0 ? Qt.resolvedUrl("../assets/sign-in-backdrop.svg") : ""
        fillMode: Image.Stretch
        asynchronous: true
        // Drawn at the page's size rounded up to steps of 256 px: a window being
        // resized draws it again now and then, not at every pixel.
        // Qt.size makes a QSizeF, which the property takes as its QSize; set whole, a size
        // that changes both ways asks for one new picture, not two.
        sourceSize: Qt.size(Math.ceil(width / 256) * 256, Math.ceil(height / 256) * 256) // qmllint disable type
    }
    Rectangle {
        visible: !root.narrow
        x: pane.width
        width: parent.width - pane.width
        height: parent.height
        color: Theme.colors.surface
    }
    // Narrow: the header colour across the top 38 %.
    Rectangle {
        visible: root.narrow
        width: parent.width
        height: parent.height * 0.38
        color: root.headerColor
    }
    // Wide: the brand pane.
    Rectangle {
        id: pane
        visible: !root.narrow
        width: parent.width * 0.4
        height: parent.height
        color: backdrop.status === Image.Ready ? ColorExt.opacity(Theme.colors.scrim, 38) : Qt.darker(root.headerColor, 1.15)
        layer.enabled: true
        Column {
            anchors.centerIn: parent
            spacing: Theme.gapL
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 96; height: 96; radius: 48
                color: AuthKit.onHeader(0.16)
                Icon { anchors.centerIn: parent; name: root.paneIcon; size: 48; color: "white" }
            }
            KitText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.paneTitle
                font: Theme.displaySmall
                color: "white"
                wrapMode: Text.NoWrap
            }
        }
        KitText {
            anchors.bottom: parent.bottom
            anchors.bottomMargin: Theme.gapL
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.footer
            font: Theme.bodySmall
            color: AuthKit.onHeader(0.8)
        }
    }

    KitFlickable {
        id: scroller
        objectName: "pageScroller"
        x: root.narrow ? 0 : pane.width
        width: root.narrow ? parent.width : parent.width - pane.width
        height: parent.height
        contentWidth: width
        contentHeight: body.implicitHeight + 2 * Theme.gapXl
        clip: true

        Column {
            id: body
            y: root.narrow ? 72 : Math.max(Theme.gapXl, (scroller.height - implicitHeight) / 2)
            width: root.narrow ? Math.min(400, scroller.width * 0.9) : Math.min(420, scroller.width - 2 * Theme.gapXl)
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: Theme.gapL

            // Narrow: the brand over the band.
            Column {
                visible: root.narrow
                width: parent.width
                spacing: Theme.gapS
                Rectangle {
                    visible: root.brandIcon.length > 0
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 64; height: 64; radius: 32
                    color: ColorExt.opacity(root.brandInk, 15)
                    Icon { anchors.centerIn: parent; name: root.brandIcon; size: 32; color: root.brandInk }
                }
                KitText {
                    visible: root.showBrand
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: L10n.t.appName
                    font.family: Theme.headlineMedium.family
                    font.pixelSize: Theme.headlineMedium.pixelSize
                    font.bold: true
                    color: root.brandInk
                }
                KitText {
                    visible: root.brandSubtitle.length > 0
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: root.brandSubtitle
                    color: root.brandInk
                }
            }

            Rectangle {
                id: card
                width: parent.width
                height: cardColumn.implicitHeight + (root.narrow ? 2 * Theme.gapXl : 0)
                radius: root.narrow ? Theme.radiusXl : 0
                color: root.narrow ? (Theme.dark ? Theme.colors.surface : "white") : "transparent"
                border.width: root.narrow && Theme.dark ? 1 : 0
                border.color: Theme.colors.outlineVariant
                Column {
                    id: cardColumn
                    x: root.narrow ? Theme.gapXl : 0
                    y: root.narrow ? Theme.gapXl : 0
                    width: parent.width - 2 * x
                    spacing: Theme.gapM
                    KitText {
                        width: parent.width
                        horizontalAlignment: root.narrow ? Text.AlignHCenter : Text.AlignLeft
                        text: root.title
                        font.family: Theme.headlineMedium.family
                        font.pixelSize: root.narrow ? Theme.headlineSmall.pixelSize : Theme.headlineMedium.pixelSize
                        font.bold: true
                        color: Theme.colors.primary
                        Accessible.role: Accessible.Heading
                    }
                    KitText {
                        width: parent.width
                        horizontalAlignment: root.narrow ? Text.AlignHCenter : Text.AlignLeft
                        text: root.narrow ? root.cardDescription : root.subtitle
                        color: Theme.colors.onSurfaceVariant
                    }
                    Column {
                        id: formColumn
                        width: parent.width
                        spacing: Theme.gapM
                    }
                }
            }
            KitText {
                visible: root.narrow
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: root.footer
                font: Theme.bodySmall
                color: Theme.colors.onSurfaceVariant
            }
        }
    }
    Item {
        id: overlaySlot
        anchors.fill: parent
    }
}

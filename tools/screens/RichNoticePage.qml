import QtQuick
import Qor.Kit
import Qor.Screens

// A notice from the panel shown through the rich content view.
Rectangle {
    id: page
    color: Theme.colors.surface

    KitFlickable {
        id: scroller
        objectName: "pageScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: view.height + 2 * Theme.gapL
        RichHtmlView {
            id: view
            x: Theme.gapL
            y: Theme.gapL
            maxWidth: scroller.width - 2 * Theme.gapL
            content: ScreensContent.richNotice
        }
    }
}

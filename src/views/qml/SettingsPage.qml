import QtQuick
import Qor.Kit

// The frame of a settings page: the app bar with the title (and `actions`), then the
// rows in one scrolling column with an empty margin of 16 below the last one.
CommonScaffold {
    id: page
    default property alias rows: column.data
    KitFlickable {
        id: scroller
        objectName: "pageScroller"
        anchors.fill: parent
        keepFocusVisible: true
        contentWidth: width
        contentHeight: column.height + 16
        Column {
            id: column
            width: scroller.width
        }
    }
}

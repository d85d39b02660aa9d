import QtQuick
import QtQuick.Layouts
import Qor.Kit

// The dialog frame: title, a content box and a row of buttons. The content is
// W - 40 wide but at most 300, and at most min(H - 40, 500) high; taller content
// scrolls. It follows the window as it resizes.
Rectangle {
    id: dialog
    objectName: "commonDialog"
    required property string title
    default property alias contentData: contentColumn.data
    property list<Item> actions
    // The window's content size; the navigator's size when it lies in one.
    property real viewWidth: Window.width
    property real viewHeight: Window.height
    property real leftPadding: 24
    property real rightPadding: 24
    property real topPadding: 16
    property real bottomPadding: 24
    readonly property real contentWidth: FrameRules.dialogContentWidth(viewWidth)
    readonly property real contentMaxHeight: FrameRules.dialogMaxHeight(viewHeight)
    readonly property alias scroller: scroller
    readonly property alias contentBox: scroller

    implicitWidth: contentWidth + leftPadding + rightPadding
    implicitHeight: layout.implicitHeight + 24 + 24
    width: implicitWidth
    height: implicitHeight
    radius: 28
    color: Theme.colors.surfaceContainerHigh
    Accessible.role: Accessible.Dialog
    Accessible.name: title

    ColumnLayout {
        id: layout
        x: 0
        y: 24
        width: parent.width
        spacing: 0
        KitText {
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.fillWidth: true
            text: dialog.title
            font: Theme.headlineSmall
            visible: text.length > 0
            // The dialog's name.
            Accessible.ignored: true
        }
        KitFlickable {
            id: scroller
            objectName: "dialogContent"
            Layout.topMargin: dialog.topPadding
            Layout.bottomMargin: dialog.bottomPadding
            Layout.leftMargin: dialog.leftPadding
            Layout.rightMargin: dialog.rightPadding
            Layout.preferredWidth: dialog.contentWidth
            Layout.preferredHeight: Math.min(dialog.contentMaxHeight, contentColumn.implicitHeight)
            contentWidth: width
            contentHeight: contentColumn.implicitHeight
            clip: true
            Column {
                id: contentColumn
                width: scroller.width
            }
        }
        Row {
            id: actionRow
            Layout.alignment: Qt.AlignRight
            Layout.rightMargin: 24
            spacing: 8
            visible: dialog.actions.length > 0
            // children takes this list of items; Qt 6.4's linter compares the two list types wrongly.
            children: dialog.actions // qmllint disable type
        }
    }
}

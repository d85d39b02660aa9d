import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.View

// One notice in full: a bell and the title, a divider, the content (read by the
// notices' rules, sanitised, scrolling, with room below the last line for the
// floating close button).
// Links go out through the application's link opener.
Rectangle {
    id: dialog
    objectName: "noticeOfferDialog"
    property string title
    property string content

    width: Math.min(Window.width * 0.8, 800)
    height: Math.min(Window.height * 0.8, header.height + 1 + rich.implicitHeight + 16 + 60)
    radius: 12
    clip: true
    color: Theme.colors.surfaceContainerHigh
    Accessible.role: Accessible.Dialog
    Accessible.name: title

    Row {
        id: header
        x: 20
        y: 16
        width: parent.width - 40
        height: Math.max(bell.height, heading.implicitHeight)
        spacing: 10
        Icon {
            id: bell
            anchors.verticalCenter: parent.verticalCenter
            name: "notifications_active"
            size: 24
            color: Theme.colors.primary
        }
        KitText {
            id: heading
            objectName: "noticeTitle"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - bell.width - parent.spacing
            wrapMode: Text.Wrap
            text: dialog.title
            font.pixelSize: Theme.titleLarge.pixelSize
            font.weight: Font.Bold
            color: Theme.colors.onSurface
        }
    }
    Rectangle {
        id: divider
        y: header.y + header.height + 12
        width: parent.width
        height: 1
        color: Theme.colors.outlineVariant
    }
    KitFlickable {
        id: scroller
        y: divider.y + 1
        width: parent.width
        height: parent.height - y
        contentWidth: width
        contentHeight: rich.implicitHeight + 16 + 60
        clip: true
        RichHtmlView {
            id: rich
            objectName: "noticeContent"
            x: 20
            y: 16
            content: dialog.content
            notice: true
            maxWidth: scroller.width - 40
            onLinkTap: (link) => AppContext.links.open(link)
        }
    }
    IconButton {
        objectName: "noticeClose"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        width: 48
        height: 48
        iconName: "close"
        text: L10n.t.checkinClose
        focus: true
        background: Rectangle {
            radius: 24
            color: Theme.colors.primaryContainer
        }
        iconColor: Theme.colors.onPrimaryContainer
        onClicked: KitRoute.close(dialog, true)
    }
}

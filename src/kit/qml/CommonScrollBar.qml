import QtQuick
import Qor.Kit
import QtQuick.Templates as T

// The application's scroll bar: 6 px, rounded, draggable, shown while scrolling.
T.ScrollBar {
    id: control
    property bool thumbVisibility: false
    property bool trackVisibility: false

    implicitWidth: orientation === Qt.Vertical ? 6 + leftPadding + rightPadding : implicitContentWidth
    implicitHeight: orientation === Qt.Horizontal ? 6 + topPadding + bottomPadding : implicitContentHeight
    padding: 2
    interactive: true
    minimumSize: 0.08
    visible: policy !== T.ScrollBar.AlwaysOff && size < 1.0
    Accessible.ignored: !visible

    contentItem: Rectangle {
        implicitWidth: 6
        implicitHeight: 6
        radius: 3
        color: control.pressed ? Theme.colors.onSurfaceVariant : ColorExt.opacity(Theme.colors.onSurfaceVariant, 60)
        opacity: control.thumbVisibility || control.active ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
    }
    background: Rectangle {
        radius: 3
        color: ColorExt.opacity(Theme.colors.onSurface, 10)
        opacity: control.trackVisibility || (control.active && control.hovered) ? 1 : 0
    }
}

import QtQuick
import Qor.Kit

// The rounded pill a top-bar item sits in: 40 high, a thin border, a soft shadow.
Rectangle {
    id: pill
    property color fill: ColorExt.withAlpha(Theme.colors.surfaceContainerHighest, Theme.dark ? 230 : 242)
    default property alias content: holder.data
    property real horizontalPadding: 12
    implicitHeight: 40
    implicitWidth: holder.childrenRect.width + 2 * horizontalPadding
    radius: height / 2
    color: fill
    border.width: 1
    border.color: ColorExt.withAlpha(Theme.colors.outlineVariant, 90)
    Rectangle {
        z: -1
        anchors.fill: parent
        anchors.topMargin: 2
        anchors.bottomMargin: -2
        radius: pill.radius
        color: ColorExt.withAlpha(Theme.colors.shadow, 20)
    }
    Item {
        id: holder
        anchors.fill: parent
        anchors.leftMargin: pill.horizontalPadding
        anchors.rightMargin: pill.horizontalPadding
    }
}

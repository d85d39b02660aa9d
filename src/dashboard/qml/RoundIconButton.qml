import QtQuick
import Qor.Kit

// A 40 × 40 round button of the top bar, on the pill's fill.
IconButton {
    id: button
    implicitWidth: 40
    implicitHeight: 40
    Rectangle {
        z: -1
        anchors.fill: parent
        radius: width / 2
        color: ColorExt.withAlpha(Theme.colors.surfaceContainerHighest, Theme.dark ? 230 : 242)
        border.width: 1
        border.color: ColorExt.withAlpha(Theme.colors.outlineVariant, 90)
    }
}

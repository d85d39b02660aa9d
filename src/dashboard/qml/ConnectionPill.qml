import QtQuick
import Qor.Kit

// The running time and the current transfer rates, while the engine runs; the line
// scales down when the bar is too narrow.
OverlayPill {
    id: pill
    objectName: "connectionPill"
    required property string runTimeText
    required property string downRateText
    required property string upRateText
    fill: ColorExt.withAlpha(Theme.colors.surfaceContainerHigh, Theme.dark ? 230 : 242)
    Accessible.role: Accessible.StaticText
    Accessible.name: runTimeText + ", " + downRateText + ", " + upRateText
    Row {
        id: line
        spacing: 6
        anchors.verticalCenter: parent.verticalCenter
        scale: Math.min(1, pill.width > 0 ? (pill.width - 2 * pill.horizontalPadding) / implicitWidth : 1)
        transformOrigin: Item.Left
        Icon { name: "bolt"; size: 14; color: Theme.colors.primary; anchors.verticalCenter: parent.verticalCenter }
        KitText { text: pill.runTimeText; font: Theme.labelMedium; anchors.verticalCenter: parent.verticalCenter }
        Icon { name: "arrow_downward"; size: 14; anchors.verticalCenter: parent.verticalCenter }
        KitText { text: pill.downRateText; font: Theme.labelMedium; anchors.verticalCenter: parent.verticalCenter }
        Icon { name: "arrow_upward"; size: 14; anchors.verticalCenter: parent.verticalCenter }
        KitText { text: pill.upRateText; font: Theme.labelMedium; anchors.verticalCenter: parent.verticalCenter }
    }
}

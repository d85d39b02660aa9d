import QtQuick
import Qor.Kit

// A label over a value in a tinted box.
Rectangle {
    id: tile
    property string label
    property string value
    property color tone: Theme.colors.primary
    implicitHeight: column.implicitHeight + 2 * Theme.gapM
    radius: 12
    color: ColorExt.opacity(tone, 10)
    Accessible.role: Accessible.StaticText
    Accessible.name: label + " " + value
    Column {
        id: column
        x: Theme.gapM
        y: Theme.gapM
        width: tile.width - 2 * Theme.gapM
        spacing: 4
        KitText { width: parent.width; text: tile.label; font: Theme.labelMedium; color: Theme.colors.onSurfaceVariant; elide: Text.ElideRight; Accessible.ignored: true }
        KitText { objectName: "tileValue"; width: parent.width; text: tile.value; font: TextStyleExt.toBold(Theme.titleMedium); color: tile.tone; elide: Text.ElideRight; Accessible.ignored: true }
    }
}

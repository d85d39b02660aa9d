import QtQuick
import Qor.Kit

// One figure of the subscription card: a small icon and label above the value.
Column {
    id: tile
    property string iconName
    property string label
    property string value
    property color valueColor: Theme.colors.onSurface
    property bool alignEnd: false
    spacing: 2
    Accessible.role: Accessible.StaticText
    Accessible.name: label + ": " + value

    Row {
        anchors.right: tile.alignEnd ? parent.right : undefined
        spacing: 4
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: tile.iconName
            size: 14
            color: Theme.colors.onSurfaceVariant
        }
        KitText {
            anchors.verticalCenter: parent.verticalCenter
            text: tile.label
            font: Theme.labelSmall
            color: Theme.colors.onSurfaceVariant
            Accessible.ignored: true
        }
    }
    KitText {
        width: parent.width
        horizontalAlignment: tile.alignEnd ? Text.AlignRight : Text.AlignLeft
        text: tile.value
        font.pixelSize: Theme.titleSmall.pixelSize
        font.weight: Font.DemiBold
        color: tile.valueColor
        elide: Text.ElideRight
        maximumLineCount: 1
        Accessible.ignored: true
    }
}

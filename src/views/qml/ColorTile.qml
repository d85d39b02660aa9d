import QtQuick
import Qor.Kit
import Qor.L10n

// One seed colour of the palette: a preview of the scheme it gives (primary over one
// half, secondary and tertiary over the quarters of the other), a check while it is
// the seed, and a delete button while it is marked for removal. The system tile
// carries a colour-picker mark.
CommonCard {
    id: tile
    // [primary, secondary, tertiary]
    property var colors: []
    property bool selected: false
    property bool marked: false
    property bool systemTile: false
    signal deleteRequested()
    isSelected: selected
    Accessible.checkable: true
    Accessible.checked: selected
    scale: pressed ? 0.95 : 1.0
    Behavior on scale { NumberAnimation { duration: 120 } }

    Item {
        id: preview
        // Laid over the whole card, 8 inside its edges.
        x: 8
        y: 8
        width: tile.width - 16
        height: tile.height - 16
        Rectangle {
            id: clipBox
            anchors.centerIn: parent
            width: Math.min(72, parent.width, parent.height)
            height: width
            radius: width / 2
            clip: true
            color: tile.colors.length > 0 ? tile.colors[0] : Theme.colors.primary
            Rectangle {
                x: 0
                y: parent.height / 2
                width: parent.width / 2
                height: parent.height / 2
                color: tile.colors.length > 1 ? tile.colors[1] : Theme.colors.secondary
            }
            Rectangle {
                x: parent.width / 2
                y: parent.height / 2
                width: parent.width / 2
                height: parent.height / 2
                color: tile.colors.length > 2 ? tile.colors[2] : (tile.colors.length > 1 ? tile.colors[1] : Theme.colors.tertiary)
            }
        }
        Icon {
            visible: tile.selected
            anchors.centerIn: clipBox
            name: "check"
            size: 24
            color: Theme.colors.onPrimary
        }
        Icon {
            visible: tile.systemTile
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            name: "colorize"
            size: 20
            color: Theme.colors.primary
        }
        IconButton {
            objectName: tile.objectName + "_delete"
            visible: tile.marked
            anchors.centerIn: clipBox
            iconName: "delete"
            iconColor: Theme.colors.primary
            text: L10n.t.text("delete")
            Rectangle {
                z: -1
                anchors.fill: parent
                radius: width / 2
                color: Theme.colors.secondaryContainer
            }
            onClicked: tile.deleteRequested()
        }
    }
}

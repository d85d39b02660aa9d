import QtQuick
import Qor.Kit
import Qor.L10n

// One seed colour of the palette: a preview of the scheme it gives (primary over one
// half, secondary and tertiary over the quarters of the other), the round check while
// it is the seed, and a delete button while it is marked for removal. The system tile
// carries a colour-picker mark. A long press shrinks the tile while it is held; a new
// tile enters by fading and growing in.
EffectGestureDetector {
    id: tile
    // [primary, secondary, tertiary]
    property var colors: []
    property bool selected: false
    property bool marked: false
    property bool systemTile: false
    property string text
    signal clicked()
    signal pressAndHold()
    signal deleteRequested()

    // Qt 6.4's linter takes this component for unbound: its reads of outer ids are marked.
    Component {
        id: deleteButton
        IconButton {
            objectName: tile.objectName + "_delete" // qmllint disable unqualified
            tonal: true
            iconSize: 30
            iconColor: Theme.colors.primary
            iconName: "delete"
            text: L10n.t.text("delete")
            onClicked: tile.deleteRequested() // qmllint disable unqualified
        }
    }

    Component {
        id: checkMark
        Item { SelectIcon { anchors.centerIn: parent } }
    }

    CommonCard {
        id: card
        anchors.fill: parent
        enterAnimation: true
        isSelected: tile.selected
        text: tile.text
        Accessible.checkable: true
        Accessible.checked: tile.selected
        // The delete button takes the check's place while the tile is marked.
        selectedOverlay: tile.marked ? null : checkMark
        onClicked: tile.clicked()
        onPressAndHold: tile.pressAndHold()

        Item {
            id: preview
            // Laid over the whole card, 8 inside its edges.
            x: 8
            y: 8
            width: card.width - 16
            height: card.height - 16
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
                visible: tile.systemTile
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                name: "colorize"
                size: 20
                color: Theme.colors.primary
            }
        }
        // The button takes its own presses; the card keeps the rest.
        FadeScaleBox {
            anchors.centerIn: parent
            alignment: Qt.AlignCenter
            sourceComponent: tile.marked ? deleteButton : null
        }
    }
}

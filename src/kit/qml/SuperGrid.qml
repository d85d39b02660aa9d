import QtQuick
import Qor.Kit
import Qor.L10n

// The editable grid: entries shake and show close buttons; dragging one over another
// previews the new order after a short pause, a drop springs into its slot and then
// commits. `items` is a list of {span, rows, label}; `itemsChanged` follows each commit.
Item {
    id: grid
    property var items: []
    property int crossAxisCount: 4
    property real spacing: 8
    property Component delegate
    signal committed(var items)
    readonly property alias state: gridState
    implicitHeight: packed.implicitHeight

    EditableGridState { id: gridState; count: grid.items.length }

    function commitOrder(order) {
        const next = []
        for (let i = 0; i < order.length; ++i) next.push(grid.items[order[i]])
        grid.items = next
        gridState.finish()
        grid.committed(next)
    }

    PackedGrid {
        id: packed
        width: parent.width
        crossAxisCount: grid.crossAxisCount
        mainAxisSpacing: grid.spacing
        crossAxisSpacing: grid.spacing
        enabled: !gridState.busy
        Repeater {
            model: grid.items
            delegate: Item {
                id: entry
                required property var modelData
                required property int index
                readonly property int slot: gridState.order.indexOf(index)
                GridItem.crossAxisCellCount: modelData.span || 1
                GridItem.mainAxisCellCount: modelData.rows || 0
                implicitHeight: card.implicitHeight
                objectName: "gridEntry" + index
                z: gridState.dragIndex === index ? 1 : 0
                CommonCard {
                    id: card
                    width: entry.width
                    height: entry.height
                    z: gridState.dragIndex === entry.index ? 1 : 0
                    pressable: false
                    infoLabel: entry.modelData.label || ""
                    opacity: gridState.dragIndex === entry.index ? 0.6 : 1
                    rotation: gridState.dragIndex < 0 ? shake.angle * 180 / Math.PI : 0
                    Drag.active: dragArea.drag.active
                    Drag.keys: ["gridEntry"]
                    Drag.source: entry
                    Drag.hotSpot: Qt.point(width / 2, height / 2)
                    QtObject {
                        id: shake
                        property real t: 0
                        readonly property real angle: 0.01 * Math.sin(2 * Math.PI * t + entry.index * Math.PI / 2)
                        NumberAnimation on t { from: 0; to: 1; duration: 480; loops: Animation.Infinite; running: grid.visible }
                    }
                }
                DropArea {
                    anchors.fill: parent
                    keys: ["gridEntry"]
                    onEntered: gridState.hoverEntered(entry.index)
                }
                MouseArea {
                    id: dragArea
                    anchors.fill: parent
                    drag.target: card
                    drag.threshold: 2
                    onPressed: if (!gridState.dragStarted(entry.index)) mouse.accepted = false
                    onReleased: {
                        const order = gridState.drop()
                        card.x = 0; card.y = 0
                        if (order.length > 0) grid.commitOrder(order)
                        else gridState.finish()
                    }
                }
                IconButton {
                    objectName: "closeButton"
                    visible: gridState.dragIndex < 0 && !gridState.busy
                    iconName: "close"
                    text: L10n.t.text("delete")
                    width: 24; height: 24; padding: 2
                    x: parent.width - 16; y: -8
                    onClicked: {
                        const order = gridState.remove(entry.index)
                        if (order.length > 0 || grid.items.length === 1) grid.commitOrder(order)
                    }
                }
            }
        }
    }
}

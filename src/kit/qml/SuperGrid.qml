import QtQuick
import Qor.Kit
import Qor.L10n

// The editable grid, always in edit mode: entries shake and show close buttons, their
// own controls do not react. Dragging one over another previews the new order after
// a short pause while the others slide to their predicted places; a drop springs into
// its slot and then commits; a close shrinks and fades the entry out, the others slide
// in, and then it commits. `items` is a list of {span, rows, ...} handed to `delegate`
// as `modelData`; `committed` follows each change of the list, once.
Item {
    id: grid
    property var items: []
    property int crossAxisCount: 4
    property real mainAxisSpacing: 8
    property real crossAxisSpacing: 8
    property Component delegate: null
    readonly property alias state: gridState
    // The enclosing scroll view, scrolled while a dragged entry is held at its edge.
    property Flickable scroller: null
    signal committed(var items)
    implicitHeight: packed.implicitHeight

    EditableGridState { id: gridState; count: grid.items.length }

    property var preview: []  // predicted top-left per slot while dragging or deleting
    property var dropOrder: []

    function refreshPreview() {
        preview = (gridState.dragIndex >= 0 || gridState.busy) ? packed.positionsFor(gridState.order) : []
    }
    function commitOrder(order) {
        const next = []
        for (let i = 0; i < order.length; ++i) next.push(grid.items[order[i]])
        grid.preview = []
        grid.items = next
        gridState.finish()
        grid.committed(next)
    }

    Connections {
        target: gridState
        function onOrderChanged() { grid.refreshPreview() }
    }

    SpringProgress {
        id: spring
        onFinished: grid.commitOrder(grid.dropOrder)
    }
    Timer {
        id: deleteSlide
        interval: 420
        onTriggered: grid.commitOrder(grid.dropOrder)
    }
    Timer {
        // Keeps scrolling while the dragged entry is held at the scroll view's edge.
        id: edgeScroll
        property real step: 0
        interval: 16
        repeat: true
        running: step !== 0 && grid.scroller !== null && gridState.dragIndex >= 0
        onTriggered: {
            const f = grid.scroller
            f.contentY = Math.max(f.originY, Math.min(f.contentY + step, f.originY + f.contentHeight - f.height))
        }
    }

    PackedGrid {
        id: packed
        width: parent.width
        crossAxisCount: grid.crossAxisCount
        mainAxisSpacing: grid.mainAxisSpacing
        crossAxisSpacing: grid.crossAxisSpacing
        enabled: !gridState.busy

        Repeater {
            model: grid.items
            // Qt 6.4's linter takes this component for unbound: its reads of outer ids are marked.
            delegate: Item {
                id: entry
                required property var modelData
                required property int index
                readonly property bool dragged: gridState.dragIndex === index // qmllint disable unqualified
                readonly property int slot: gridState.order.indexOf(index) // qmllint disable unqualified
                readonly property point predicted: grid.preview.length > slot && slot >= 0 // qmllint disable unqualified
                                                   ? grid.preview[slot] : Qt.point(x, y)
                property bool deleting: false
                objectName: "gridEntry" + index
                z: dragged ? 2 : 0
                GridItem.crossAxisCellCount: modelData.span || 1
                GridItem.mainAxisCellCount: modelData.rows || 0
                implicitHeight: Math.max(64, body.implicitHeight)

                // The placeholder left where the dragged entry will land.
                CommonCard {
                    visible: entry.dragged && !spring.running // qmllint disable unqualified
                    x: entry.predicted.x - entry.x
                    y: entry.predicted.y - entry.y
                    width: entry.width
                    height: entry.height
                    opacity: 0.6
                    pressable: false
                }

                CommonCard {
                    id: body
                    width: entry.width
                    height: entry.height
                    pressable: false
                    infoLabel: entry.modelData.label || ""
                    implicitHeight: loader.implicitHeight
                    property real slideX: entry.dragged ? 0 : entry.predicted.x - entry.x
                    property real slideY: entry.dragged ? 0 : entry.predicted.y - entry.y
                    Behavior on slideX { NumberAnimation { duration: 420; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.22, 0.72, 0.24, 1.08, 1, 1] } }
                    Behavior on slideY { NumberAnimation { duration: 420; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.22, 0.72, 0.24, 1.08, 1, 1] } }
                    transform: Translate { x: body.slideX; y: body.slideY }
                    rotation: gridState.dragIndex < 0 && !gridState.busy ? shake.angle * 180 / Math.PI : 0 // qmllint disable unqualified
                    scale: entry.deleting ? 0.4 : 1
                    opacity: entry.deleting ? 0 : 1
                    Behavior on scale { NumberAnimation { duration: 300; easing.type: Easing.InQuad } }
                    Behavior on opacity { NumberAnimation { duration: 300; easing.type: Easing.InQuad } }
                    Drag.active: dragArea.drag.active
                    Drag.keys: ["gridEntry"]
                    Drag.hotSpot: Qt.point(width / 2, height / 2)
                    // The drop flies from where it was let go to its slot on the spring.
                    property point flyFrom
                    states: State {
                        when: spring.running && entry.dragged // qmllint disable unqualified
                        PropertyChanges {
                            body.x: body.flyFrom.x + (entry.predicted.x - entry.x - body.flyFrom.x) * spring.value
                            body.y: body.flyFrom.y + (entry.predicted.y - entry.y - body.flyFrom.y) * spring.value
                        }
                    }
                    Loader {
                        id: loader
                        width: parent.width
                        sourceComponent: grid.delegate // qmllint disable unqualified
                        property var modelData: entry.modelData
                        enabled: false  // the entries' own controls do not react while editing
                    }
                    QtObject {
                        id: shake
                        property real t  // driven by the animation alone; starts at 0
                        readonly property real angle: 0.01 * Math.sin(2 * Math.PI * t + entry.index * Math.PI / 2)
                        NumberAnimation on t { from: 0; to: 1; duration: 480; loops: Animation.Infinite; running: grid.visible } // qmllint disable unqualified
                    }
                }
                DropArea {
                    anchors.fill: parent
                    keys: ["gridEntry"]
                    onEntered: gridState.hoverEntered(entry.index) // qmllint disable unqualified
                }
                MouseArea {
                    id: dragArea
                    anchors.fill: parent
                    drag.target: body
                    drag.threshold: 2
                    onPressed: (mouse) => { if (!gridState.dragStarted(entry.index)) mouse.accepted = false }
                    onPositionChanged: (mouse) => {
                        if (!grid.scroller || !drag.active) return
                        const p = mapToItem(grid.scroller, mouse.x, mouse.y)
                        const edge = 40
                        edgeScroll.step = p.y < edge ? -(edge - p.y) / 4 : p.y > grid.scroller.height - edge ? (p.y - grid.scroller.height + edge) / 4 : 0
                    }
                    onReleased: {
                        edgeScroll.step = 0
                        const order = gridState.drop()
                        if (order.length === 0) {
                            body.x = 0; body.y = 0
                            gridState.finish()
                            return
                        }
                        grid.dropOrder = order
                        body.flyFrom = Qt.point(body.x, body.y)
                        spring.start()
                    }
                    onCanceled: { edgeScroll.step = 0; body.x = 0; body.y = 0; gridState.finish() } // qmllint disable unqualified
                }
                IconButton {
                    objectName: "closeButton"
                    visible: gridState.dragIndex < 0 && !gridState.busy // qmllint disable unqualified
                    iconName: "close"
                    iconColor: Theme.colors.onPrimary
                    background: Rectangle { radius: 12; color: Theme.colors.primary }
                    text: L10n.t.text("delete")
                    width: 24
                    height: 24
                    padding: 2
                    x: parent.width - 16
                    y: -8
                    onClicked: {
                        const order = gridState.remove(entry.index)
                        if (order.length === 0 && grid.items.length !== 1) return
                        grid.dropOrder = order
                        entry.deleting = true
                        deleteFade.start()
                    }
                }
                Timer {
                    id: deleteFade
                    interval: 300
                    onTriggered: { grid.refreshPreview(); deleteSlide.start() } // qmllint disable unqualified
                }
            }
        }
    }
}

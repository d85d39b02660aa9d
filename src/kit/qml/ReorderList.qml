import QtQuick
import Qor.Kit

// A list whose rows can be selected and dragged into a new place: a long press on
// a row (through its `ReorderPressArea`) lifts a copy of it that follows the pointer,
// and letting go gives `moved(from, to)` with the index it was dropped on (counted
// without the row). While `selectionMode` is on, taps on rows toggle their selection
// (the rows read it; the selection itself is the owner's model).
Item {
    id: root
    property alias model: view.model
    property alias delegate: view.delegate
    property alias list: view
    property alias spacing: view.spacing
    property alias bottomMargin: view.bottomMargin
    property alias tabByRow: view.tabByRow
    property bool selectionMode: false
    // The row being dragged, -1 for none.
    property int liftedRow: -1
    signal moved(int from, int to)

    // Lifts the row: its copy shows title and subtitle at y (in the list's coordinates).
    function lift(row, title, subtitle, y) {
        liftedRow = row
        lifted.title = title
        lifted.subtitle = subtitle
        follow(y)
    }
    function follow(y) {
        lifted.y = view.mapToItem(root, 0, y).y - lifted.height / 2
    }
    function drop() {
        const centre = root.mapToItem(view, 0, lifted.y + lifted.height / 2).y
        let to = view.indexAt(view.width / 2, view.contentY + centre)
        if (to < 0) to = centre < 0 ? 0 : view.count - 1
        const from = liftedRow
        liftedRow = -1
        if (from >= 0 && to >= 0 && from !== to)
            root.moved(from, to)
    }
    function cancel() { liftedRow = -1 }

    KitListView {
        id: view
        objectName: "pageScroller"
        anchors.fill: parent
        interactive: root.liftedRow < 0
    }

    // The lifted copy of a dragged row.
    SelectedInputListItem {
        id: lifted
        objectName: "liftedRow"
        visible: root.liftedRow >= 0
        width: view.width
        z: 5
        decorator: true
        position: 3
        pressable: false
    }
}

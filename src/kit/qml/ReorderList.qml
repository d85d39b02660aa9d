import QtQuick
import Qor.Kit

// A list whose rows can be selected and dragged into a new place: a long press on
// a row (through its `ReorderPressArea`) lifts a copy of it that follows the pointer,
// and letting go gives `moved(from, to)` with the index it was dropped on (counted
// without the row). While `selectionMode` is on, taps on rows toggle their selection
// (the rows read it; the selection itself is the owner's model). A drag near the top
// or bottom edge scrolls the list that way. From the keyboard, Ctrl+Up and Ctrl+Down
// on a row (and the row's accessibility decrease and increase actions) move it one
// place: `moveBy`.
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
        const at = view.mapToItem(root, 0, y).y
        lifted.y = at - lifted.height / 2
        // Near an edge the list scrolls under the lifted row.
        _edge = at < edgeZone ? -1 : at > root.height - edgeZone ? 1 : 0
    }
    // How close to an edge a dragged row scrolls the list, and how far per step.
    readonly property real edgeZone: 48
    readonly property real edgeStep: 8
    property int _edge: 0
    // Moves a row one place up (delta -1) or down (1) and keeps the focus on it.
    // False when it cannot go that way.
    function moveBy(row, delta) {
        const to = row + delta
        if (liftedRow >= 0 || row < 0 || row >= view.count || to < 0 || to >= view.count)
            return false
        root.moved(row, to)
        view.currentIndex = to
        view.positionViewAtIndex(to, ListView.Contain)
        const focusRow = () => {
            const item = view.itemAtIndex(to)
            if (item)
                item.forceActiveFocus(Qt.TabFocusReason)
        }
        focusRow()
        // A model that resets remakes its rows after this turn.
        Qt.callLater(focusRow) // qmllint disable type
        return true
    }
    function drop() {
        const centre = root.mapToItem(view, 0, lifted.y + lifted.height / 2).y
        let to = view.indexAt(view.width / 2, view.contentY + centre)
        if (to < 0) to = centre < 0 ? 0 : view.count - 1
        const from = liftedRow
        liftedRow = -1
        _edge = 0
        if (from >= 0 && to >= 0 && from !== to)
            root.moved(from, to)
    }
    function cancel() {
        liftedRow = -1
        _edge = 0
    }

    Timer {
        objectName: "edgeScroll"
        interval: 16
        repeat: true
        running: root.liftedRow >= 0 && root._edge !== 0
        onTriggered: {
            const top = view.originY - view.topMargin
            const bottom = Math.max(top, view.originY + view.contentHeight + view.bottomMargin - view.height)
            view.contentY = Math.max(top, Math.min(bottom, view.contentY + root._edge * root.edgeStep))
        }
    }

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

import QtQuick
import Qor.Kit

// A selectable row of a list or map input page: a round check box at its end.
DecorationListItem {
    id: row
    property bool editing: false
    property bool selectable: true
    signal selectToggled()
    signal opened()
    isSelected: rowSelected
    property bool rowSelected: false
    // The dragged copy ignores presses on the row, yet its check box still works.
    pressable: selectable || editPressable
    property bool editPressable: true
    onClicked: if (!decorator) editing ? selectToggled() : opened()
    // In a reorderable list (a ReorderPressArea under the row) Ctrl+Up and Ctrl+Down
    // move the row, and so do the assistive decrease and increase actions.
    readonly property var reorderArea: {
        const under = row.underlay
        for (let i = 0; i < under.length; ++i)
            if (under[i].moveBy !== undefined && under[i].reorder !== undefined)
                return under[i]
        return null
    }
    Keys.onPressed: (event) => {
        if (!reorderArea || !(event.modifiers & Qt.ControlModifier)
                || (event.key !== Qt.Key_Up && event.key !== Qt.Key_Down))
            return
        event.accepted = true
        reorderArea.moveBy(event.key === Qt.Key_Up ? -1 : 1)
    }
    Accessible.onDecreaseAction: if (reorderArea) reorderArea.moveBy(-1)
    Accessible.onIncreaseAction: if (reorderArea) reorderArea.moveBy(1)
    CommonCheckBox {
        objectName: "rowCheck"
        checked: row.rowSelected
        pressable: row.selectable
        label: row.title
        onClicked: row.selectToggled()
    }
}

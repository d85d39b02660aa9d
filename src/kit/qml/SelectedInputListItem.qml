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
    CommonCheckBox {
        objectName: "rowCheck"
        checked: row.rowSelected
        pressable: row.selectable
        label: row.title
        onClicked: row.selectToggled()
    }
}

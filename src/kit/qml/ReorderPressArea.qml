import QtQuick
import Qor.Kit

// The press area of a row in a `ReorderList`: a click is the row's own, a long
// press lifts the row and the drag that follows moves it. Place it under the row's
// content (a row's `underlay`) so its check box keeps its own presses.
MouseArea {
    id: area
    required property ReorderList reorder
    required property int row
    property string title
    property string subtitle
    // The row's click.
    signal tapped()
    anchors.fill: parent
    // The row may outlive its list for a moment while the page goes.
    readonly property bool lifted: !!reorder && reorder.liftedRow === row
    preventStealing: lifted
    onClicked: tapped()
    onPressAndHold: (m) => { if (reorder) reorder.lift(row, title, subtitle, mapToItem(reorder.list, 0, m.y).y) }
    onPositionChanged: (m) => { if (lifted) reorder.follow(mapToItem(reorder.list, 0, m.y).y) }
    onReleased: if (lifted) reorder.drop()
    onCanceled: if (lifted) reorder.cancel()
    // Moves the row one place (-1 up, 1 down) from the keyboard or an assistive action.
    function moveBy(delta) {
        return !!reorder && reorder.moveBy(row, delta)
    }
}

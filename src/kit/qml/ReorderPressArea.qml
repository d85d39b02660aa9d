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
    preventStealing: reorder.liftedRow === row
    onClicked: tapped()
    onPressAndHold: (m) => reorder.lift(row, title, subtitle, mapToItem(reorder.list, 0, m.y).y)
    onPositionChanged: (m) => { if (reorder.liftedRow === row) reorder.follow(mapToItem(reorder.list, 0, m.y).y) }
    onReleased: if (reorder.liftedRow === row) reorder.drop()
    onCanceled: if (reorder.liftedRow === row) reorder.cancel()
}

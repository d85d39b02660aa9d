import QtQuick
import Qor.Kit

// One page's focus scope. Arrow keys move focus in reading order inside the page;
// where the page has nothing further in that direction, focus moves on to the next
// (down, right) or previous (up, left) target around the page. Tab continues past
// the page's edges into its surroundings.
FocusScope {
    id: root
    property string title
    Accessible.role: Accessible.Pane
    Accessible.name: title

    Keys.onPressed: (event) => {
        let direction = -1
        if (event.key === Qt.Key_Up) direction = FocusTraversal.Up
        else if (event.key === Qt.Key_Down) direction = FocusTraversal.Down
        else if (event.key === Qt.Key_Left) direction = FocusTraversal.Left
        else if (event.key === Qt.Key_Right) direction = FocusTraversal.Right
        if (direction < 0 || !root.Window.activeFocusItem) return
        if (FocusTraversal.move(root.Window.activeFocusItem, direction)) event.accepted = true
    }
}

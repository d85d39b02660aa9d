import QtQuick
import Qor.Kit

// A focus scope whose arrow keys move focus by the page traversal policy: reading
// order inside the innermost scope, then on to the targets around it. The home shell
// wraps its pages in one; every page is a PageFocusScope inside it.
FocusScope {
    id: root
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

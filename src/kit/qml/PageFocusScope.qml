import QtQuick
import Qor.Kit

// One page's focus scope. Arrow keys move focus in reading order inside the page;
// where the page has nothing further in that direction, focus moves on to the next
// (down, right) or previous (up, left) target around the page. Tab continues past
// the page's edges into its surroundings.
FocusTraversalGroup {
    property string title
    Accessible.role: Accessible.Pane
    Accessible.name: title
    Accessible.ignored: !visible
}

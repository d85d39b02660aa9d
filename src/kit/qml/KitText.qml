import QtQuick
import Qor.Kit

// Text in a role of the type scale, on-surface by default. A hidden or empty text is
// not in the accessibility tree.
Text {
    font: Theme.bodyMedium
    color: Theme.colors.onSurface
    wrapMode: Text.Wrap
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    Accessible.ignored: !visible || text.length === 0
}

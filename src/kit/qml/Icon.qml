import QtQuick
import Qor.Kit

// A picture of the Material Icons font by its name ("bolt", "rocket", "globe", ...).
// Decorative: the control that holds it carries the accessible name.
Text {
    id: root
    textFormat: Text.PlainText
    property string name
    property real size: Theme.iconSize
    text: Icons.glyph(name)
    font.family: Theme.iconFamily
    font.pixelSize: size
    color: Theme.colors.onSurfaceVariant
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    width: size
    height: size
    Accessible.ignored: true
}

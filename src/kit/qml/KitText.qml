import QtQuick
import Qor.Kit

// Text in a role of the type scale, on-surface by default.
Text {
    font: Theme.bodyMedium
    color: Theme.colors.onSurface
    wrapMode: Text.Wrap
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}

import QtQuick
import Qor.Kit

// Text in a role of the type scale, on-surface by default. A hidden or empty text is
// not in the accessibility tree. The text is plain: much of what pages show comes from
// outside (panel, engine, network), and markup in it is drawn as it stands, never
// interpreted (no remote pictures, no styling). Rich content goes through RichHtmlView.
Text {
    textFormat: Text.PlainText
    font: Theme.bodyMedium
    color: Theme.colors.onSurface
    wrapMode: Text.Wrap
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    Accessible.ignored: !visible || text.length === 0
}

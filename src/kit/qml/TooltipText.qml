import QtQuick
import QtQuick.Controls.Basic
import Qor.Kit

// One line of text; when cut, a long press shows the whole text above it.
KitText {
    id: t
    wrapMode: Text.NoWrap
    elide: Text.ElideRight
    maximumLineCount: 1
    readonly property bool cut: implicitWidth > width + 0.5
    ToolTip.visible: cut && hold.pressed
    ToolTip.text: text
    ToolTip.delay: 0
    TapHandler { id: hold; enabled: t.cut; longPressThreshold: 0.5 }
}

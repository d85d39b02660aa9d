import QtQuick
import Qor.Kit

// One line of text; when cut, a long press shows the whole text above it.
KitText {
    id: t
    wrapMode: Text.NoWrap
    elide: Text.ElideRight
    maximumLineCount: 1
    readonly property bool cut: implicitWidth > width + 0.5
    KitToolTip {
        objectName: "tooltipTextTip"
        visible: t.cut && hold.pressed
        text: t.text
    }
    TapHandler { id: hold; enabled: t.cut; longPressThreshold: 0.5 }
}

import QtQuick
import Qor.Kit

// A kit button given a width of its own: its label stays centred and is cut with an
// ellipsis when the width is too small.
KitButton {
    id: control
    contentItem: Text {
        text: control.text
        font: control.font
        color: control._textColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}

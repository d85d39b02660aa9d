import QtQuick
import Qor.Kit
import QtQuick.Templates as T

// A transparent surface that tints on hover, focus and press, clipped to `radius`.
// Without an action (`tappable` false) it shows no ink and takes no focus.
T.AbstractButton {
    id: control
    property real radius: 0
    property bool tappable: true
    property color highlightColor: ColorExt.opacity(Theme.colors.onSurface, 10)
    property color splashColor: ColorExt.opacity(Theme.colors.onSurface, 15)

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    focusPolicy: tappable ? Qt.StrongFocus : Qt.NoFocus
    enabled: tappable
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.ignored: !visible
    Accessible.onPressAction: if (control.enabled) control.clicked()
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    background: Rectangle {
        radius: control.radius
        color: !control.tappable ? "transparent"
             : control.down ? control.splashColor
             : (control.hovered || control.visualFocus) ? control.highlightColor : "transparent"
        border.width: control.visualFocus ? 2 : 0
        border.color: Theme.colors.secondary
    }
}

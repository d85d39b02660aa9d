import QtQuick
import Qor.Kit
import QtQuick.Templates as T

// One destination of a tab or side bar: the look of InkTarget on a tab button, so that
// assistive technology reports a page tab (the templates fix the role by type) with its
// selected state. `selected` is the bar's; a press never checks the button itself, it
// only reports clicked.
T.TabButton {
    id: control
    property real radius: 0
    property bool selected: false
    property color highlightColor: ColorExt.opacity(Theme.colors.onSurface, 10)
    property color splashColor: ColorExt.opacity(Theme.colors.onSurface, 15)

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    checkable: false
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.PageTab
    Accessible.name: text
    Accessible.selected: selected
    Accessible.ignored: !visible
    Accessible.onPressAction: if (control.enabled) control.clicked()
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    background: Rectangle {
        radius: control.radius
        color: control.down ? control.splashColor
             : (control.hovered || control.visualFocus) ? control.highlightColor : "transparent"
        border.width: control.visualFocus ? 2 : 0
        border.color: Theme.colors.secondary
    }
}

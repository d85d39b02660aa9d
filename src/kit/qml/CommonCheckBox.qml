import QtQuick
import QtQuick.Templates as T
import Qor.Kit

// A check box with a round outline; without `pressable` it is disabled. The
// accessibility press and toggle actions do what a click does.
T.CheckBox {
    id: box
    property bool pressable: true
    property string label
    enabled: pressable
    implicitWidth: 24
    implicitHeight: 24
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.CheckBox
    Accessible.name: label
    Accessible.checkable: true
    Accessible.checked: checked
    Accessible.ignored: !visible
    Accessible.onPressAction: _activate()
    Accessible.onToggleAction: _activate()
    // As a click: the state flips, then toggled and clicked.
    function _activate() {
        if (!enabled)
            return
        toggle()
        toggled()
        clicked()
    }
    indicator: Rectangle {
        width: 20; height: 20
        anchors.centerIn: parent
        radius: 10
        color: box.checked ? Theme.colors.primary : "transparent"
        border.width: box.checked ? 0 : 2
        border.color: box.enabled ? Theme.colors.onSurfaceVariant : ColorExt.opacity(Theme.colors.onSurface, 38)
        Icon { anchors.centerIn: parent; visible: box.checked; name: "check"; size: 16; color: Theme.colors.onPrimary }
    }
}

import QtQuick
import QtQuick.Templates as T
import Qor.Kit

// The small switch of a quick-option card. It acts on its own: a press on it never
// opens the card's sheet.
T.Switch {
    id: toggle
    implicitWidth: 44
    implicitHeight: 26
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: checked
    Accessible.onPressAction: {
        toggle.toggle()
        toggle.toggled()
    }
    indicator: Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: toggle.checked ? Theme.colors.primary : Theme.colors.surfaceContainerHighest
        border.width: toggle.checked ? 0 : 2
        border.color: toggle.visualFocus ? Theme.colors.secondary : Theme.colors.outline
        Rectangle {
            readonly property real d: toggle.checked ? 18 : 12
            width: d
            height: d
            radius: d / 2
            anchors.verticalCenter: parent.verticalCenter
            x: toggle.checked ? parent.width - d - 4 : 6
            color: toggle.checked ? Theme.colors.onPrimary : Theme.colors.outline
            Behavior on x { NumberAnimation { duration: 150 } }
        }
    }
}

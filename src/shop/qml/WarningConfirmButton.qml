import QtQuick
import Qor.Kit

// The filled confirm button of the orange confirmation, on the warning colour.
KitButton {
    id: control
    objectName: "warningConfirm"
    required property color fill
    required property color ink
    kind: KitButton.Filled
    leftPadding: Theme.gapM
    rightPadding: Theme.gapM
    contentItem: Text {
        text: control.text
        font: control.font
        color: control.ink
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        implicitHeight: 40
        radius: height / 2
        color: control.fill
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: control.ink
            opacity: control.down ? 0.12 : (control.hovered || control.visualFocus) ? 0.08 : 0
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: -3
            radius: height / 2
            color: "transparent"
            border.width: 2
            border.color: Theme.colors.secondary
            visible: control.visualFocus
        }
    }
}

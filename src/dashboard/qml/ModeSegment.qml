import QtQuick
import QtQuick.Templates as T
import Qor.Kit

// One choice of the mode strip: its icon and label in the primary colour when
// selected; a button with the selected flag for assistive technology.
T.AbstractButton {
    id: segment
    required property bool selected
    required property string iconName
    property real textScale: 1.0
    readonly property color ink: selected ? Theme.colors.primary : ColorExt.withAlpha(Theme.colors.onSurfaceVariant, 158)

    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.selectable: true
    Accessible.selected: selected
    Accessible.onPressAction: segment.clicked()
    Keys.onReturnPressed: segment.clicked()
    Keys.onEnterPressed: segment.clicked()

    background: Rectangle {
        radius: 9
        color: Theme.colors.primary
        opacity: segment.down ? 0.12 : (segment.hovered || segment.visualFocus) ? 0.06 : 0
        border.width: segment.visualFocus ? 2 : 0
        border.color: Theme.colors.secondary
    }
    contentItem: Item {
        implicitHeight: 20
        Row {
            anchors.centerIn: parent
            spacing: 5
            width: Math.min(implicitWidth, segment.availableWidth)
            Icon {
                name: segment.iconName
                size: 16
                color: segment.ink
                anchors.verticalCenter: parent.verticalCenter
            }
            KitText {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, segment.availableWidth - 21)
                text: segment.text
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                font.family: Theme.labelLarge.family
                font.weight: Font.DemiBold
                font.pixelSize: Math.max(11, Math.min(14, 13 * segment.textScale))
                lineHeight: 1.15
                color: segment.ink
            }
        }
    }
}

import QtQuick
import QtQuick.Templates as T
import Qor.Kit

// One action of the node sheet's header: an icon in a circle above its label. A
// disabled action is faded and takes no press.
T.AbstractButton {
    id: action
    required property string iconName
    property bool narrow: false
    property bool neutral: false
    readonly property color ink: ColorExt.withAlpha(neutral ? Theme.colors.onSurfaceVariant : Theme.colors.primary,
                                                    enabled ? 255 : 97)

    // As wide as the form asks, wider when a word of the label needs it (up to 96).
    implicitWidth: Math.max(narrow ? 54 : 58, Math.min(96, Math.ceil(longestWord.advanceWidth) + 6))
    implicitHeight: column.implicitHeight + 4
    opacity: enabled ? 1 : 0.55
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: if (action.enabled) action.clicked()
    Keys.onReturnPressed: if (action.enabled) action.clicked()
    Keys.onEnterPressed: if (action.enabled) action.clicked()

    TextMetrics {
        id: longestWord
        font.family: Theme.bodyMedium.family
        font.pixelSize: action.narrow ? 9.5 : 10.5
        text: action.text.split(/\s+/).reduce((a, b) => b.length > a.length ? b : a, "")
    }

    background: Rectangle {
        radius: 12
        color: ColorExt.withAlpha(action.ink, action.down ? 31 : action.hovered ? 18 : 0)
        border.width: action.visualFocus ? 2 : 0
        border.color: Theme.colors.secondary
    }
    contentItem: Item { // qmllint disable deferred-property-id
        Column {
            id: column
            width: action.width
            y: 2
            spacing: 3
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: (action.narrow ? 18 : 19) + 14
                height: width
                radius: width / 2
                color: ColorExt.withAlpha(action.ink, 26)
                Icon {
                    anchors.centerIn: parent
                    name: action.iconName
                    size: action.narrow ? 18 : 19
                    color: action.ink
                }
            }
            KitText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: action.text
                maximumLineCount: 2
                wrapMode: Text.Wrap
                font.pixelSize: action.narrow ? 9.5 : 10.5
                color: action.ink
            }
        }
    }
}

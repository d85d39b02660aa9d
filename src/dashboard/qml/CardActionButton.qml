import QtQuick
import QtQuick.Templates as T
import Qor.Kit

// One button of the subscription card: outlined, or filled in the error-container
// colours when it is emphasised; a small spinner replaces its icon while busy.
T.Button {
    id: control
    property string iconName
    property bool emphasize: false
    property bool busy: false
    property bool compact: false
    readonly property color ink: emphasize ? Theme.colors.onErrorContainer : Theme.colors.primary

    implicitHeight: compact ? 36 : 38
    implicitWidth: row.implicitWidth + 24
    enabled: !busy
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.ignored: !visible
    Accessible.onPressAction: if (control.enabled) control.clicked()
    Keys.onReturnPressed: if (enabled) clicked()
    Keys.onEnterPressed: if (enabled) clicked()

    background: Rectangle {
        radius: height / 2
        color: control.emphasize ? Theme.colors.errorContainer
                                 : ColorExt.withAlpha(Theme.colors.primary, control.down ? 31 : control.hovered ? 20 : 0)
        border.width: control.visualFocus ? 2 : 1
        border.color: control.visualFocus ? Theme.colors.secondary : ColorExt.withAlpha(control.ink, 160)
        opacity: control.enabled || control.busy ? 1 : 0.5
    }
    // No style is in play, so making this at once instead of deferred costs nothing.
    contentItem: Item { // qmllint disable deferred-property-id
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 6
            Item {
                width: control.compact ? 14 : 15
                height: width
                anchors.verticalCenter: parent.verticalCenter
                Icon {
                    anchors.centerIn: parent
                    visible: !control.busy
                    name: control.iconName
                    size: parent.width
                    color: control.ink
                }
                CommonCircleLoading {
                    anchors.fill: parent
                    visible: control.busy
                }
            }
            KitText {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, control.width - 24 - parent.spacing - (control.compact ? 14 : 15))
                text: control.text
                font.pixelSize: control.compact ? 11.5 : 12.5
                font.weight: Font.Medium
                color: control.ink
                elide: Text.ElideRight
                maximumLineCount: 1
                Accessible.ignored: true
            }
        }
    }
}

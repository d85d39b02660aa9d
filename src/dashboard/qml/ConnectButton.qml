import QtQuick
import QtQuick.Templates as T
import Qor.Kit
import Qor.L10n
import Qor.Dashboard

// The large round connect button: the disk and its aura, the label, and below it
// the reason connecting is not allowed. Only an enabled button reacts, to a pointer,
// the keyboard and the accessibility press action alike.
T.AbstractButton {
    id: control
    objectName: "connectButton"
    property bool wide: false
    // The room the reason below the button may take: the page less 32 on each side.
    property real reasonWidth: face.side
    readonly property alias model: face

    ConnectButtonModel {
        id: face
        wide: control.wide
    }

    readonly property bool dark: Theme.dark
    readonly property color inkColor: face.available ? ColorExt.withAlpha("white", dark ? 245 : 255)
                                                      : ColorExt.withAlpha(Theme.colors.onSurfaceVariant, 128)

    implicitWidth: face.side
    implicitHeight: face.side + (reason.visible ? 16 + reason.implicitHeight : 0)
    enabled: face.enabled
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: L10n.t.text(face.accessibleKey)
    Accessible.description: reason.visible ? reason.text : ""
    Accessible.onPressAction: face.press()
    Keys.onReturnPressed: face.press()
    Keys.onEnterPressed: face.press()
    onClicked: face.press()

    background: Item {}
    contentItem: Item {}

    // The face and the reason, placed by the control itself.
    Item {
        anchors.fill: parent
        Item {
            id: faceBox
            width: face.side
            height: face.side
            anchors.horizontalCenter: parent.horizontalCenter
            opacity: face.diskOpacity
            Behavior on opacity { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }

            ConnectPainter {
                id: painter
                objectName: "connectPainter"
                anchors.fill: parent
                look: face.look
                dark: control.dark
                animating: face.animating
                diameter: face.diameter
                primary: Theme.colors.primary
                tertiary: Theme.colors.tertiary
                primaryContainer: Theme.colors.primaryContainer
                outline: Theme.colors.outline
                outlineVariant: Theme.colors.outlineVariant
                surfaceContainerHigh: Theme.colors.surfaceContainerHigh
                surfaceContainerHighest: Theme.colors.surfaceContainerHighest
            }
            // One turn of the aura per period; stopped and back at rest when the
            // window loses focus, another page is shown or connecting is not allowed.
            NumberAnimation {
                id: turn
                target: painter
                property: "progress"
                from: 0
                to: 1
                duration: face.periodMs
                loops: Animation.Infinite
                running: face.animating
                onRunningChanged: if (!running) painter.progress = 0
            }

            Column {
                id: inner
                anchors.centerIn: parent
                spacing: 5
                // Icon and label shrink together when they do not fit in the disk.
                scale: Math.min(1, face.diameter * 0.84 / Math.max(1, implicitWidth),
                                face.diameter * 0.8 / Math.max(1, implicitHeight))
                Icon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: face.icon
                    size: face.diameter * 0.3
                    color: control.inkColor
                }
                KitText {
                    visible: face.labelKey !== ""
                    anchors.horizontalCenter: parent.horizontalCenter
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.NoWrap
                    elide: Text.ElideRight
                    text: face.labelKey !== "" ? L10n.t.text(face.labelKey) : ""
                    font.family: Theme.labelLarge.family
                    font.pixelSize: control.wide ? 14 : 13
                    font.weight: Font.DemiBold
                    color: control.inkColor
                    style: control.dark && face.available ? Text.Raised : Text.Normal
                    styleColor: ColorExt.withAlpha("black", 60)
                }
            }
            Rectangle {
                anchors.centerIn: parent
                width: face.diameter + 8
                height: width
                radius: width / 2
                color: "transparent"
                border.width: 2
                border.color: Theme.colors.secondary
                visible: control.visualFocus
            }
        }
        KitText {
            id: reason
            objectName: "connectReason"
            visible: face.showReason
            anchors.top: faceBox.bottom
            anchors.topMargin: 16
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.max(0, Math.min(implicitWidth, control.reasonWidth))
            horizontalAlignment: Text.AlignHCenter
            maximumLineCount: 2
            elide: Text.ElideRight
            text: face.reasonText !== "" ? face.reasonText : L10n.t.noPlan
            color: Theme.colors.error
        }
    }
}

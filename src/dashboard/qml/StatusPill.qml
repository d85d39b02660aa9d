import QtQuick
import QtQuick.Templates as T
import Qor.Kit
import Qor.L10n

// The engine status in the top bar: an icon, the status text and the version. A
// press asks whether to restart the engine (nothing while it is connecting).
T.AbstractButton {
    id: control
    objectName: "coreStatusButton"
    required property string iconName
    required property string textKey
    required property string tone
    required property bool spinning
    required property string versionText

    readonly property color toneColor: tone === "primary" ? Theme.colors.primary
                                     : tone === "error" ? Theme.colors.error : Theme.colors.onSurfaceVariant
    implicitWidth: implicitBackgroundWidth
    implicitHeight: implicitBackgroundHeight
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: L10n.t.coreStatus
    // The status word when there is one, then the version, as the pill shows them.
    readonly property var descriptionParts: [textKey !== "" ? L10n.t.text(textKey) : "", versionText]
    Accessible.description: descriptionParts.filter(t => t.length > 0).join(" ")
    Accessible.onPressAction: control.clicked()
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()
    T.ToolTip.visible: hovered || visualFocus
    T.ToolTip.text: L10n.t.coreStatus
    T.ToolTip.delay: 500

    background: OverlayPill {
        border.color: control.visualFocus ? Theme.colors.secondary : ColorExt.withAlpha(Theme.colors.outlineVariant, 90)
        border.width: control.visualFocus ? 2 : 1
        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            Item {
                width: 14
                height: 14
                anchors.verticalCenter: parent.verticalCenter
                CommonCircleLoading {
                    anchors.fill: parent
                    visible: control.spinning
                }
                Icon {
                    visible: !control.spinning
                    name: control.iconName
                    size: 14
                    color: control.toneColor
                }
            }
            KitText {
                visible: control.textKey !== ""
                anchors.verticalCenter: parent.verticalCenter
                text: control.textKey !== "" ? L10n.t.text(control.textKey) : ""
                font: Theme.labelSmall
                color: control.toneColor
            }
            KitText {
                anchors.verticalCenter: parent.verticalCenter
                text: control.versionText
                font: TextStyleExt.toSoftBold(Theme.labelSmall)
                color: Theme.colors.onSurfaceVariant
            }
        }
    }
    contentItem: Item {}
}

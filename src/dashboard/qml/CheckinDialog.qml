import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Dashboard

// The daily check-in: what it gives, the button that checks in, and the panel's
// answer. Only its outlined button closes it; a success records today under `key`.
Rectangle {
    id: dialog
    objectName: "checkinDialog"
    property string key
    readonly property alias model: checkin

    CheckinModel {
        id: checkin
        key: dialog.key
    }

    width: Math.min(Window.width * 0.82, 360)
    implicitHeight: column.implicitHeight
    height: implicitHeight
    radius: 16
    clip: true
    color: Theme.colors.surfaceContainerHigh
    Accessible.role: Accessible.Dialog
    Accessible.name: L10n.t.checkinTitle

    Column {
        id: column
        width: parent.width
        Rectangle {
            id: header
            width: parent.width
            height: headerColumn.implicitHeight + 40
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Theme.colors.primary }
                GradientStop { position: 1; color: ColorExt.withAlpha(Theme.colors.primary, 191) }
            }
            Column {
                id: headerColumn
                y: 20
                width: parent.width
                spacing: 8
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 56
                    height: 56
                    radius: 28
                    color: ColorExt.withAlpha(Theme.colors.onPrimary, 51)
                    Icon {
                        anchors.centerIn: parent
                        name: checkin.phase === "done" ? "check_circle" : "card_giftcard"
                        size: 32
                        color: Theme.colors.onPrimary
                    }
                }
                KitText {
                    width: parent.width - 32
                    anchors.horizontalCenter: parent.horizontalCenter
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: L10n.t.checkinTitle
                    font: Theme.titleLarge
                    color: Theme.colors.onPrimary
                }
                KitText {
                    width: parent.width - 32
                    anchors.horizontalCenter: parent.horizontalCenter
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: L10n.t.checkinSubtitle
                    font: Theme.bodySmall
                    color: ColorExt.withAlpha(Theme.colors.onPrimary, 217)
                }
            }
        }
        Item {
            width: parent.width
            height: body.implicitHeight + 40
            Column {
                id: body
                x: 20
                y: 20
                width: parent.width - 40
                spacing: 20
                KitText {
                    objectName: "checkinDescription"
                    visible: checkin.showsDescription
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: L10n.t.checkinDesc
                    font: Theme.bodyMedium
                    color: Theme.colors.onSurfaceVariant
                }
                Rectangle {
                    objectName: "checkinMessage"
                    visible: checkin.showsMessage
                    width: parent.width
                    height: messageRow.implicitHeight + 24
                    radius: 12
                    color: checkin.messageIsSuccess ? Theme.colors.primaryContainer : Theme.colors.errorContainer
                    Row {
                        id: messageRow
                        x: 12
                        y: 12
                        width: parent.width - 24
                        spacing: 8
                        Icon {
                            name: checkin.messageIsSuccess ? "check_circle" : "info_outline"
                            size: 20
                            color: checkin.messageIsSuccess ? Theme.colors.onPrimaryContainer : Theme.colors.onErrorContainer
                        }
                        KitText {
                            objectName: "checkinMessageText"
                            width: parent.width - 28
                            wrapMode: Text.Wrap
                            text: checkin.message
                            font: Theme.bodyMedium
                            color: checkin.messageIsSuccess ? Theme.colors.onPrimaryContainer : Theme.colors.onErrorContainer
                        }
                    }
                }
                Row {
                    id: buttons
                    width: parent.width
                    spacing: 12
                    readonly property real buttonWidth: checkin.showsCheckInButton ? (width - spacing) / 2 : width
                    KitButton {
                        objectName: "checkinCloseButton"
                        kind: KitButton.Outlined
                        width: buttons.buttonWidth
                        enabled: checkin.buttonsEnabled
                        text: L10n.t.text(checkin.closeKey)
                        onClicked: KitRoute.close(dialog, true)
                    }
                    KitButton {
                        id: checkInButton
                        objectName: "checkinButton"
                        visible: checkin.showsCheckInButton
                        kind: KitButton.Filled
                        width: buttons.buttonWidth
                        enabled: checkin.buttonsEnabled
                        focus: true
                        // While the panel answers, a spinner stands in for the label.
                        text: checkin.phase === "busy" ? "" : L10n.t.checkinButton
                        Accessible.name: L10n.t.checkinButton
                        onClicked: checkin.checkIn()
                        CommonCircleLoading {
                            anchors.centerIn: parent
                            width: 18
                            height: 18
                            visible: checkin.phase === "busy"
                        }
                    }
                }
            }
        }
    }
}

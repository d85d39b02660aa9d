import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Shop

// The QR code of an invite link, 200 wide in a framed box, with Save, which writes
// the picture where the user chooses.
CommonDialog {
    id: dialog
    objectName: "inviteQrDialog"
    required property InviteModel invite
    required property string code
    readonly property string link: invite.linkFor(code)
    title: L10n.t.qrcode

    Connections {
        target: dialog.invite
        function onQrSaveDone(d) { if (d === dialog) KitRoute.close(dialog, true) }
    }

    actions: [
        KitButton {
            objectName: "inviteQrCancel"
            kind: KitButton.Text
            text: L10n.t.cancel
            onClicked: KitRoute.dismiss(dialog)
        },
        KitButton {
            objectName: "inviteQrSave"
            kind: KitButton.Text
            iconName: "save"
            text: L10n.t.save
            onClicked: dialog.invite.saveQr(dialog.code, dialog)
        }
    ]

    Column {
        width: dialog.contentWidth
        spacing: Theme.gapM
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 232
            height: 232
            radius: 8
            color: Theme.colors.surface
            border.width: 1
            border.color: Theme.colors.outlineVariant
            KitQrCode {
                id: qr
                objectName: "inviteQrCode"
                anchors.centerIn: parent
                width: 200
                height: 200
                text: dialog.link
                fileName: dialog.invite.fileNameFor(dialog.code)
            }
        }
        KitText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: L10n.t.scanQrCodeOrSaveImage
            font: Theme.bodyMedium
            color: Theme.colors.onSurfaceVariant
        }
    }
}

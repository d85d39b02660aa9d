import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Shop

// A transfer of commission into the account balance.
CommonDialog {
    id: dialog
    objectName: "transferDialog"
    required property InviteModel invite
    title: L10n.t.transferToBalance

    TransferForm {
        id: form
        page: dialog.invite
        onFinished: KitRoute.close(dialog, true)
    }

    actions: [
        KitButton {
            objectName: "transferCancel"
            kind: KitButton.Text
            text: L10n.t.cancel
            enabled: !form.busy
            onClicked: KitRoute.dismiss(dialog)
        },
        KitButton {
            objectName: "transferConfirm"
            kind: KitButton.Text
            text: L10n.t.confirmTransfer
            enabled: !form.busy
            onClicked: form.submit()
        }
    ]

    Column {
        width: dialog.contentWidth
        spacing: Theme.gapM
        KitText {
            width: parent.width
            wrapMode: Text.Wrap
            text: dialog.invite.commissionLine
            font: Theme.bodyMedium
            color: Theme.colors.onSurfaceVariant
        }
        Item {
            width: parent.width
            height: amountField.height
            KitText {
                id: prefix
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                text: dialog.invite.currencySymbol
                font: Theme.bodyLarge
                color: Theme.colors.onSurfaceVariant
            }
            KitTextField {
                id: amountField
                objectName: "transferAmount"
                width: parent.width
                leftPadding: 16 + prefix.implicitWidth + 4
                labelText: L10n.t.amountToTransfer
                placeholderText: L10n.t.amountToTransfer
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                text: form.amount
                onTextEdited: form.amount = text
                onAccepted: form.submit()
            }
        }
        CommonCircleLoading { visible: form.busy; width: 24; height: 24; anchors.horizontalCenter: parent.horizontalCenter }
    }
}

import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Shop

// A withdrawal of the commission: the collection method and account.
CommonDialog {
    id: dialog
    objectName: "withdrawDialog"
    required property InviteModel invite
    required property var methods
    title: L10n.t.withdraw

    WithdrawForm {
        id: form
        page: dialog.invite
        methods: dialog.methods
        onFinished: KitRoute.close(dialog, true)
    }

    actions: [
        KitButton {
            objectName: "withdrawCancel"
            kind: KitButton.Text
            text: L10n.t.cancel
            enabled: !form.busy
            onClicked: KitRoute.dismiss(dialog)
        },
        KitButton {
            objectName: "withdrawConfirm"
            kind: KitButton.Text
            text: L10n.t.confirmWithdraw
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
        KitDropDown {
            objectName: "withdrawMethod"
            width: parent.width
            labelText: L10n.t.collectionMethod
            model: form.methods
            chosenText: form.method
            enabled: !form.busy
            onChosen: (text) => form.method = text
        }
        KitTextField {
            objectName: "withdrawAccount"
            width: parent.width
            labelText: L10n.t.collectionAccount
            placeholderText: L10n.t.collectionAccount
            errorText: form.errorText
            text: form.account
            onTextEdited: form.account = text
            onAccepted: form.submit()
        }
        KitText {
            objectName: "withdrawError"
            visible: form.errorText.length > 0
            width: parent.width
            wrapMode: Text.Wrap
            text: form.errorText
            font: Theme.bodySmall
            color: Theme.colors.error
        }
        CommonCircleLoading { visible: form.busy; width: 24; height: 24; anchors.horizontalCenter: parent.horizontalCenter }
    }
}

import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Shop

// Asked when the payment page is left without a success seen: closes with a
// PaymentWebModel.Answer (a tap outside closes it without one).
CommonDialog {
    id: dialog
    objectName: "paymentLeaveDialog"
    // The title sits under the icon, in the content.
    title: ""
    topPadding: 0
    Accessible.name: L10n.t.paymentConfirmTitle

    Column {
        width: parent.width
        spacing: Theme.gapM
        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "payment"
            size: 48
            color: Theme.colors.primary
        }
        KitText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: L10n.t.paymentConfirmTitle
            font: Theme.headlineSmall
            color: Theme.colors.onSurface
        }
        KitText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: L10n.t.paymentConfirmContent
            font: Theme.bodyMedium
            color: Theme.colors.onSurfaceVariant
        }
        Item { width: 1; height: Theme.gapS }
        WideButton {
            objectName: "paymentCompletedButton"
            width: parent.width
            kind: KitButton.Filled
            text: L10n.t.paymentCompleted
            focus: true
            onClicked: KitRoute.close(dialog, PaymentWebModel.Paid)
        }
        WideButton {
            objectName: "cancelPaymentButton"
            width: parent.width
            kind: KitButton.Outlined
            error: true
            text: L10n.t.cancelPayment
            onClicked: KitRoute.close(dialog, PaymentWebModel.Leave)
        }
        WideButton {
            objectName: "continuePaymentButton"
            width: parent.width
            kind: KitButton.Text
            text: L10n.t.continuePayment
            onClicked: KitRoute.close(dialog, PaymentWebModel.Cancel)
        }
    }
}

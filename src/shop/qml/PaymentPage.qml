import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.View
import Qor.Shop

// One order to pay: its card of amounts, the payment methods with their fees, the
// pay button with the amount including the chosen method's fee, and how to pay.
// Everything it decides is in PaymentModel; this file lays it out.
CommonScaffold {
    id: page
    objectName: "paymentPage"
    // Given by the opener.
    property string orderNo
    property int planId
    property string period
    property var ppanelQuantity
    property var couponCode
    property int originalPrice
    property int finalPrice
    title: L10n.t.orderPayment

    PaymentModel {
        id: paymentModel
        page: page
        orderNo: page.orderNo
        planId: page.planId
        period: page.period
        ppanelQuantity: page.ppanelQuantity
        couponCode: page.couponCode
        originalPrice: page.originalPrice
        finalPrice: page.finalPrice
    }
    Component.onCompleted: Qt.callLater(() => paymentModel.start()) // qmllint disable type

    actions: [
        Item {
            width: 48
            height: 48
            IconButton {
                objectName: "paymentRefresh"
                anchors.centerIn: parent
                visible: !paymentModel.refreshing
                iconName: "refresh"
                text: L10n.t.refresh
                onClicked: paymentModel.refresh()
            }
            CommonCircleLoading { visible: paymentModel.refreshing; anchors.centerIn: parent; width: 20; height: 20 }
        }
    ]

    // Only the main view holds Back: it may ask to cancel the waiting order first.
    Loader {
        active: paymentModel.view === "main"
        sourceComponent: CommonPopScope {
            canClose: (answer) => paymentModel.back()
        }
    }

    CommonCircleLoading {
        objectName: "paymentLoading"
        visible: paymentModel.view === "loading"
        anchors.centerIn: parent
        width: 36
        height: 36
    }

    Column {
        objectName: "paymentError"
        visible: paymentModel.view === "error"
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Theme.gapL, 480)
        spacing: Theme.gapM
        KitText {
            objectName: "paymentErrorText"
            width: parent.width
            text: paymentModel.errorText
            font: Theme.bodyMedium
            color: Theme.colors.error
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        KitButton {
            objectName: "paymentRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            kind: KitButton.Filled
            text: L10n.t.retry
            onClicked: paymentModel.retry()
        }
    }

    KitPage {
        id: body
        objectName: "paymentMain"
        visible: paymentModel.view === "main"
        anchors.fill: parent
        title: L10n.t.orderPayment

        Column {
            id: column
            width: parent.width
            spacing: Theme.gapL

            Rectangle {
                objectName: "orderCard"
                width: parent.width
                height: rows.implicitHeight + 2 * Theme.gapL
                radius: Theme.radiusM
                // A light wash of the primary container, so that the primary, green and
                // red values stay readable on it in every scheme.
                color: ColorExt.withAlpha(Theme.colors.primaryContainer, 64)
                border.width: 1
                border.color: ColorExt.withAlpha(Theme.colors.primary, 40)
                Column {
                    id: rows
                    x: Theme.gapL
                    y: Theme.gapL
                    width: parent.width - 2 * Theme.gapL
                    spacing: Theme.gapS
                    Repeater {
                        model: paymentModel.orderRows
                        delegate: PaymentOrderRow {
                            width: rows.width // qmllint disable unqualified
                        }
                    }
                }
            }

            KitText {
                text: L10n.t.selectPaymentMethod
                font: Theme.titleSmall
                color: Theme.colors.onSurface
            }

            Rectangle {
                objectName: "noMethodHint"
                visible: !paymentModel.hasMethods
                width: parent.width
                height: hint.implicitHeight + 2 * Theme.gapM
                radius: Theme.radiusM
                color: Theme.colors.errorContainer
                Row {
                    id: hint
                    x: Theme.gapM
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Theme.gapS
                    Icon { name: "info_outline"; size: 20; color: Theme.colors.onErrorContainer; Accessible.ignored: true }
                    KitText { text: L10n.t.noPaymentMethod; font: Theme.bodyMedium; color: Theme.colors.onErrorContainer }
                }
            }

            Column {
                objectName: "methodCards"
                visible: paymentModel.hasMethods
                width: parent.width
                spacing: 8
                Repeater {
                    model: paymentModel.methods
                    delegate: PaymentMethodCard {
                        payment: paymentModel // qmllint disable unqualified
                        width: column.width // qmllint disable unqualified
                    }
                }
            }

            WideButton {
                objectName: "payButton"
                width: parent.width
                height: 50
                kind: KitButton.Filled
                text: paymentModel.payText
                Accessible.name: paymentModel.submitting ? L10n.t.immediatelyPay : paymentModel.payText
                enabled: paymentModel.payEnabled
                onClicked: paymentModel.pay()
                CommonCircleLoading { visible: paymentModel.submitting; anchors.centerIn: parent; width: 20; height: 20 }
            }

            Rectangle {
                objectName: "paymentInstructions"
                width: parent.width
                height: instructions.implicitHeight + 2 * Theme.gapM
                radius: Theme.radiusM
                color: Theme.colors.surfaceContainerHighest
                Column {
                    id: instructions
                    x: Theme.gapM
                    y: Theme.gapM
                    width: parent.width - 2 * Theme.gapM
                    spacing: Theme.gapXs
                    Row {
                        spacing: Theme.gapS
                        Icon { name: "info_outline"; size: 18; color: Theme.colors.onSurfaceVariant; Accessible.ignored: true }
                        KitText { text: L10n.t.paymentInstructions; font: TextStyleExt.toBold(Theme.bodyMedium); color: Theme.colors.onSurface }
                    }
                    Repeater {
                        model: [L10n.t.paymentInstructions1, L10n.t.paymentInstructions2, L10n.t.paymentInstructions3]
                        delegate: KitText {
                            required property string modelData
                            width: instructions.width // qmllint disable unqualified
                            text: modelData
                            font: Theme.bodySmall
                            color: Theme.colors.onSurfaceVariant
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }
        }
    }
}

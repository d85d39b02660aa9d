import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Shop

// The dialog in which an order's payment is finished: a QR code to scan, or a
// request to come back and confirm. Its model decides everything; the dialog closes
// when the model asks it to.
Rectangle {
    id: root
    objectName: "checkoutDialog"
    required property CheckoutDialogModel model

    readonly property real viewWidth: Window.width
    readonly property real viewHeight: Window.height
    readonly property real maxWidth: root.model.qrMode ? 360 : 400
    readonly property real maxHeight: root.model.qrMode ? 600 : 500

    width: Math.min(maxWidth, viewWidth - 40)
    height: Math.min(maxHeight, viewHeight - 40, column.implicitHeight)
    radius: 20
    color: Theme.colors.surfaceContainerHigh
    clip: true
    Accessible.role: Accessible.Dialog
    Accessible.name: header.title

    Component.onCompleted: root.model.attach(root)
    Component.onDestruction: if (root.model) root.model.dispose()

    Connections {
        target: root.model
        function onCloseRequested(outcome) {
            if (outcome === "gone")
                KitRoute.dismiss(root)
            else
                KitRoute.close(root, outcome)
        }
    }

    KitFlickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight
        clip: true

        Column {
            id: column
            width: parent.width
            bottomPadding: Theme.gapXl

            // The header band.
            Rectangle {
                id: header
                readonly property string title: root.model.qrMode ? L10n.t.scanCodeToPay : L10n.t.paymentConfirmTitle
                width: parent.width
                height: headerColumn.implicitHeight + 2 * Theme.gapXl
                color: Theme.colors.primary
                Column {
                    id: headerColumn
                    anchors.centerIn: parent
                    width: parent.width - 2 * Theme.gapXl
                    spacing: Theme.gapM
                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 56
                        height: 56
                        radius: 28
                        color: ColorExt.opacity(Theme.colors.onPrimary, 20)
                        Icon {
                            anchors.centerIn: parent
                            name: root.model.qrMode ? "qr_code" : "credit_card"
                            size: root.model.qrMode ? 32 : 28
                            color: Theme.colors.onPrimary
                        }
                    }
                    KitText {
                        objectName: "checkoutTitle"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: header.title
                        font: Theme.titleLarge
                        color: Theme.colors.onPrimary
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                }
            }

            Item { width: 1; height: Theme.gapXl }

            // The QR code on its light margin.
            Rectangle {
                objectName: "checkoutQrFrame"
                visible: root.model.showsQrCode
                anchors.horizontalCenter: parent.horizontalCenter
                width: 220 + 2 * 8
                height: 220 + 2 * 8
                radius: Theme.radiusM
                // The QR code's own light ground around it.
                color: qr.failed ? Theme.colors.surfaceContainer : (Theme.dark ? Theme.colors.inverseSurface : "white")
                border.width: 1
                border.color: Theme.colors.outlineVariant
                KitQrCode {
                    id: qr
                    objectName: "checkoutQrCode"
                    anchors.centerIn: parent
                    width: 220
                    height: 220
                    text: root.model.showsQrCode ? root.model.qrCodeUrl : ""
                }
            }

            // The confirmation box.
            Item {
                visible: !root.model.showsQrCode
                x: Theme.gapXl
                width: parent.width - 2 * Theme.gapXl
                height: infoBox.height
                Rectangle {
                    id: infoBox
                    width: parent.width
                    height: infoRow.implicitHeight + 2 * Theme.gapL
                    radius: Theme.radiusM
                    color: Theme.colors.primaryContainer
                    Row {
                        id: infoRow
                        x: Theme.gapL
                        y: Theme.gapL
                        width: parent.width - 2 * Theme.gapL
                        spacing: Theme.gapM
                        Icon {
                            name: "info_outline"
                            size: 20
                            color: Theme.colors.onPrimaryContainer
                        }
                        KitText {
                            objectName: "checkoutConfirmText"
                            width: parent.width - 20 - Theme.gapM
                            wrapMode: Text.Wrap
                            text: L10n.t.paymentConfirmDescription
                            font: Theme.bodyMedium
                            color: Theme.colors.onPrimaryContainer
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                }
            }

            Item { width: 1; height: Theme.gapL }

            // The status line.
            Item {
                objectName: "checkoutStatus"
                x: Theme.gapXl
                width: parent.width - 2 * Theme.gapXl
                height: root.model.statusLine === CheckoutDialogModel.NoStatus ? 0
                        : root.model.statusLine === CheckoutDialogModel.Message ? messageBox.height
                        : lineRow.implicitHeight
                visible: root.model.statusLine !== CheckoutDialogModel.NoStatus

                Row {
                    id: lineRow
                    visible: root.model.statusLine === CheckoutDialogModel.Checking
                             || root.model.statusLine === CheckoutDialogModel.ScanHint
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: Theme.gapS
                    CommonCircleLoading {
                        visible: root.model.statusLine === CheckoutDialogModel.Checking
                        width: 16
                        height: 16
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Icon {
                        visible: root.model.statusLine === CheckoutDialogModel.ScanHint
                        name: "pan_tool"
                        size: 18
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    KitText {
                        objectName: "checkoutStatusText"
                        width: Math.min(implicitWidth, lineRow.parent.width - 26)
                        wrapMode: Text.Wrap
                        text: root.model.statusLine === CheckoutDialogModel.Checking ? L10n.t.checkpaymentstatus : L10n.t.scancodetopay
                        font: Theme.bodySmall
                        color: root.model.statusLine === CheckoutDialogModel.Checking ? Theme.colors.primary : Theme.colors.onSurfaceVariant
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
                Rectangle {
                    id: messageBox
                    visible: root.model.statusLine === CheckoutDialogModel.Message
                    width: parent.width
                    height: messageRow.implicitHeight + 2 * Theme.gapM
                    radius: Theme.radiusS
                    // The warning colours of the shop: orange on a light tint.
                    color: Qt.rgba(0.9, 0.32, 0, Theme.dark ? 0.22 : 0.1)
                    border.width: 1
                    border.color: Qt.rgba(0.9, 0.32, 0, 0.5)
                    Row {
                        id: messageRow
                        x: Theme.gapM
                        y: Theme.gapM
                        width: parent.width - 2 * Theme.gapM
                        spacing: Theme.gapS
                        Icon {
                            name: "info_outline"
                            size: 18
                            color: Theme.dark ? "#FFB74D" : "#E65100"
                        }
                        KitText {
                            objectName: "checkoutStatusMessage"
                            width: parent.width - 18 - Theme.gapS
                            wrapMode: Text.Wrap
                            text: root.model.statusMessage
                            font: Theme.bodySmall
                            color: Theme.dark ? "#FFB74D" : "#E65100"
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                }
            }

            Item { width: 1; height: Theme.gapXl }

            // The two buttons.
            Row {
                id: buttons
                x: Theme.gapXl
                width: parent.width - 2 * Theme.gapXl
                spacing: Theme.gapM
                WideButton {
                    objectName: "checkoutThinkAgain"
                    width: (buttons.width - buttons.spacing) / 2
                    leftPadding: Theme.gapS
                    rightPadding: Theme.gapS
                    kind: KitButton.Outlined
                    text: L10n.t.thinkAgain
                    enabled: root.model.thinkAgainEnabled
                    onClicked: root.model.cancelPressed(root)
                }
                WideButton {
                    objectName: "checkoutPaid"
                    width: (buttons.width - buttons.spacing) / 2
                    leftPadding: Theme.gapS
                    rightPadding: Theme.gapS
                    kind: KitButton.Filled
                    text: root.model.payButtonText
                    enabled: root.model.payEnabled
                    onClicked: root.model.confirmPayment()
                }
            }
        }
    }
}

import QtQuick
import QtQuick.Templates as T
import Qor.Kit
import Qor.L10n
import Qor.Shop

// The balance top-up: the balance, the amount, the payment methods and the submit
// bar. The model decides; a paid top-up closes the page with true.
CommonScaffold {
    id: page
    objectName: "topUpPage"
    title: L10n.t.balanceRecharge

    TopUpModel {
        id: topUp
        onDone: KitRoute.close(page, true)
    }
    Component.onCompleted: topUp.load()

    // Loading.
    CommonCircleLoading {
        visible: topUp.loading
        anchors.centerIn: parent
        width: 32
        height: 32
    }

    // The load failed.
    Column {
        visible: !topUp.loading && topUp.errorText.length > 0
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Theme.gapXl, 360)
        spacing: Theme.gapM
        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "error_outline"
            size: 48
            color: Theme.colors.error
        }
        KitText {
            objectName: "topUpError"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: topUp.errorText
            color: Theme.colors.error
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        KitButton {
            objectName: "topUpRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            text: L10n.t.retry
            onClicked: topUp.load()
        }
    }

    Item {
        anchors.fill: parent
        visible: !topUp.loading && topUp.errorText.length === 0

        KitPage {
            anchors.fill: parent
            anchors.bottomMargin: submitBar.height
            title: L10n.t.balanceRecharge

            Column {
                width: parent.width
                spacing: Theme.gapL

                // The balance card.
                Rectangle {
                    objectName: "topUpBalanceCard"
                    width: parent.width
                    height: heroColumn.implicitHeight + 2 * Theme.gapXl
                    radius: Theme.radiusL
                    color: Theme.colors.primary
                    Column {
                        id: heroColumn
                        x: Theme.gapXl
                        y: Theme.gapXl
                        width: parent.width - 2 * Theme.gapXl
                        spacing: Theme.gapS
                        Row {
                            spacing: Theme.gapS
                            Icon {
                                name: "account_balance_wallet"
                                size: 22
                                color: Theme.colors.onPrimary
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            KitText {
                                text: L10n.t.balance
                                font: Theme.titleMedium
                                color: Theme.colors.onPrimary
                                anchors.verticalCenter: parent.verticalCenter
                            }
                        }
                        KitText {
                            objectName: "topUpBalance"
                            width: parent.width
                            text: topUp.balanceText
                            font: Theme.displaySmall
                            color: Theme.colors.onPrimary
                            elide: Text.ElideRight
                            Accessible.role: Accessible.StaticText
                            Accessible.name: L10n.t.balance + " " + text
                        }
                        KitText {
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: L10n.t.rechargeDescription
                            font: Theme.bodySmall
                            color: Theme.colors.onPrimary
                            opacity: 0.85
                        }
                    }
                }

                // The form card.
                Rectangle {
                    width: parent.width
                    height: form.implicitHeight + 2 * Theme.gapL
                    radius: Theme.radiusL
                    color: Theme.colors.surfaceContainerLow
                    border.width: 1
                    border.color: Theme.colors.outlineVariant

                    Column {
                        id: form
                        x: Theme.gapL
                        y: Theme.gapL
                        width: parent.width - 2 * Theme.gapL
                        spacing: Theme.gapM

                        TopUpSectionLabel { icon: "payments"; text: L10n.t.rechargeAmount }

                        // The amount field: the currency symbol in front of a borderless field.
                        Rectangle {
                            width: parent.width
                            height: 56
                            radius: Theme.radiusM
                            color: Theme.colors.surfaceContainerHighest
                            border.width: amountField.activeFocus ? 2 : 1
                            border.color: amountField.activeFocus ? Theme.colors.primary : Theme.colors.outlineVariant
                            KitText {
                                id: symbol
                                x: Theme.gapL
                                anchors.verticalCenter: parent.verticalCenter
                                text: topUp.currencySymbol
                                font: Theme.titleLarge
                                color: Theme.colors.primary
                            }
                            T.TextField {
                                id: amountField
                                objectName: "topUpAmount"
                                anchors.left: symbol.right
                                anchors.leftMargin: Theme.gapS
                                anchors.right: parent.right
                                anchors.rightMargin: Theme.gapL
                                // The template has no size of its own: the field takes the frame's height.
                                anchors.top: parent.top
                                anchors.bottom: parent.bottom
                                verticalAlignment: TextInput.AlignVCenter
                                font: Theme.titleLarge
                                color: Theme.colors.onSurface
                                selectionColor: Theme.colors.primaryContainer
                                selectedTextColor: Theme.colors.onPrimaryContainer
                                selectByMouse: true
                                inputMethodHints: Qt.ImhFormattedNumbersOnly
                                placeholderText: L10n.t.enterRechargeAmount
                                text: topUp.amountText
                                Accessible.role: Accessible.EditableText
                                Accessible.name: L10n.t.rechargeAmount
                                Accessible.description: L10n.t.enterRechargeAmount
                                onTextEdited: {
                                    topUp.amountText = text
                                    if (text !== topUp.amountText)
                                        text = topUp.amountText
                                }
                                KitText {
                                    anchors.fill: parent
                                    verticalAlignment: Text.AlignVCenter
                                    visible: amountField.length === 0 && amountField.preeditText.length === 0
                                    text: amountField.placeholderText
                                    font: Theme.bodyLarge
                                    color: Theme.colors.onSurfaceVariant
                                    elide: Text.ElideRight
                                    Accessible.ignored: true
                                }
                            }
                        }

                        KitText {
                            objectName: "topUpMinimum"
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: topUp.minimumText
                            font: Theme.bodySmall
                            color: Theme.colors.onSurfaceVariant
                        }

                        Rectangle { width: parent.width; height: 1; color: Theme.colors.outlineVariant }

                        TopUpSectionLabel { icon: "credit_card"; text: L10n.t.selectPaymentMethod }

                        Repeater {
                            model: topUp.methods
                            // Qt 6.4's linter takes this delegate for unbound: its reads of outer ids are marked.
                            delegate: CommonCard {
                                id: tile
                                required property var modelData
                                objectName: "topUpMethod_" + tile.modelData.id
                                width: form.width // qmllint disable unqualified
                                height: tileRow.implicitHeight + 2 * Theme.gapM
                                isSelected: tile.modelData.selected
                                Accessible.role: Accessible.RadioButton
                                Accessible.name: tile.modelData.name
                                Accessible.checkable: true
                                Accessible.checked: tile.modelData.selected
                                Accessible.description: tile.modelData.feeLabel
                                onClicked: topUp.select(tile.modelData.id) // qmllint disable unqualified
                                Row {
                                    id: tileRow
                                    x: Theme.gapM
                                    y: Theme.gapM
                                    width: tile.width - 2 * Theme.gapM
                                    spacing: Theme.gapM
                                    PaymentMethodIcon {
                                        anchors.verticalCenter: parent.verticalCenter
                                        source: tile.modelData.icon
                                        size: 36
                                    }
                                    Column {
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: tileRow.width - 36 - 24 - 2 * Theme.gapM
                                        KitText {
                                            width: parent.width
                                            text: tile.modelData.name
                                            font: Theme.titleSmall
                                            elide: Text.ElideRight
                                        }
                                        KitText {
                                            visible: tile.modelData.feeLabel.length > 0
                                            width: parent.width
                                            wrapMode: Text.Wrap
                                            text: tile.modelData.feeLabel
                                            font: Theme.bodySmall
                                            color: Theme.colors.onSurfaceVariant
                                        }
                                    }
                                    Icon {
                                        anchors.verticalCenter: parent.verticalCenter
                                        name: tile.modelData.selected ? "check_circle" : "radio_button_unchecked"
                                        size: 24
                                        color: tile.modelData.selected ? Theme.colors.primary : Theme.colors.outline
                                    }
                                }
                            }
                        }

                        Rectangle {
                            objectName: "topUpNoMethod"
                            visible: !topUp.hasMethods
                            width: parent.width
                            height: noMethodRow.implicitHeight + 2 * Theme.gapM
                            radius: Theme.radiusM
                            color: Theme.colors.errorContainer
                            Row {
                                id: noMethodRow
                                x: Theme.gapM
                                y: Theme.gapM
                                spacing: Theme.gapS
                                Icon {
                                    name: "info_outline"
                                    size: 20
                                    color: Theme.colors.onErrorContainer
                                }
                                KitText {
                                    text: L10n.t.noPaymentMethod
                                    color: Theme.colors.onErrorContainer
                                }
                            }
                        }
                    }
                }
            }
        }

        // The submit bar.
        Rectangle {
            id: submitBar
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: barColumn.implicitHeight + 2 * Theme.gapL
            color: Theme.colors.surfaceContainer
            Column {
                id: barColumn
                x: Theme.gapL
                y: Theme.gapL
                width: parent.width - 2 * Theme.gapL
                spacing: Theme.gapS
                Repeater {
                    model: topUp.summaryRows
                    // Qt 6.4's linter takes this delegate for unbound: its read of an outer id is marked.
                    delegate: Item {
                        id: summaryRow
                        required property var modelData
                        width: barColumn.width // qmllint disable unqualified
                        height: Math.max(rowLabel.implicitHeight, rowValue.implicitHeight)
                        Accessible.role: Accessible.StaticText
                        Accessible.name: summaryRow.modelData.label + " " + summaryRow.modelData.value
                        KitText {
                            id: rowLabel
                            text: summaryRow.modelData.label
                            font: Theme.bodyMedium
                            color: Theme.colors.onSurfaceVariant
                            Accessible.ignored: true
                        }
                        KitText {
                            id: rowValue
                            anchors.right: parent.right
                            text: summaryRow.modelData.value
                            font: summaryRow.modelData.emphasis ? Theme.titleMedium : Theme.bodyMedium
                            color: summaryRow.modelData.emphasis ? Theme.colors.primary : Theme.colors.onSurface
                            Accessible.ignored: true
                        }
                    }
                }
                WideButton {
                    id: submitButton
                    objectName: "topUpSubmit"
                    width: parent.width
                    text: topUp.submitText
                    enabled: topUp.submitEnabled
                    onClicked: topUp.submit(page)
                    CommonCircleLoading {
                        visible: topUp.submitting
                        anchors.centerIn: parent
                        width: 20
                        height: 20
                    }
                    contentItem.visible: !topUp.submitting
                }
            }
        }
    }
}

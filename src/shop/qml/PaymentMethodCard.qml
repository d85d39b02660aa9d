import QtQuick
import Qor.Kit
import Qor.Shop

// One payment method of the payment page: its icon, name and handling fee; the chosen
// one is outlined in the primary colour with a check mark. The whole card is the
// button.
CommonCard {
    id: card
    required property var modelData
    required property int index
    property PaymentModel payment

    objectName: "methodCard_" + index
    pressable: true
    contentPadding: Theme.gapM
    infoLabel: ""
    Accessible.name: modelData.feeLabel !== "" ? modelData.name + ", " + modelData.feeLabel : modelData.name
    Accessible.checkable: true
    Accessible.checked: modelData.selected
    onClicked: payment.selectMethod(index)

    background: Rectangle {
        radius: Theme.radiusM
        color: card.modelData.selected ? ColorExt.withAlpha(Theme.colors.primaryContainer, 128) : "transparent"
        border.width: card.modelData.selected || card.visualFocus ? 2 : 1
        border.color: card.modelData.selected || card.visualFocus ? Theme.colors.primary : Theme.colors.outlineVariant
    }

    Row {
        width: card.availableWidth
        spacing: Theme.gapM
        PaymentMethodIcon {
            anchors.verticalCenter: parent.verticalCenter
            source: card.modelData.iconUrl
            size: 32
        }
        Column {
            width: parent.width - 32 - check.width - 2 * Theme.gapM
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            KitText {
                width: parent.width
                text: card.modelData.name
                font: TextStyleExt.toBold(Theme.bodyLarge)
                color: Theme.colors.onSurface
                elide: Text.ElideRight
            }
            KitText {
                visible: card.modelData.feeLabel !== ""
                width: parent.width
                text: card.modelData.feeLabel
                font: Theme.bodySmall
                color: Theme.colors.onSurfaceVariant
                wrapMode: Text.Wrap
            }
        }
        Icon {
            id: check
            anchors.verticalCenter: parent.verticalCenter
            name: "check_circle"
            size: 22
            opacity: card.modelData.selected ? 1 : 0
            color: Theme.colors.primary
            Accessible.ignored: true
        }
    }
}

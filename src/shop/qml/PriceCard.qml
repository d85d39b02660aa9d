import QtQuick
import Qor.Kit
import Qor.Shop

// One price option of the plan detail: its period, the tier badge, the reset line
// and the price with what it is struck against.
CommonCard {
    id: card
    required property var modelData
    required property int index
    property PlanDetailModel detail

    objectName: "priceCard_" + index
    isSelected: modelData.selected
    pressable: modelData.tappable
    contentPadding: Theme.gapS
    layer.enabled: true
    Accessible.name: modelData.period + ", " + modelData.priceText
    Accessible.checkable: true
    Accessible.checked: modelData.selected
    onClicked: detail.select(index)

    background: Rectangle {
        radius: Theme.radiusM
        color: card.modelData.selected ? Theme.colors.primaryContainer
             : card.modelData.reset ? ColorExt.withAlpha(Theme.colors.secondary, 31)
             : Theme.colors.surfaceContainer
        border.width: card.visualFocus ? 2 : 0
        border.color: Theme.colors.primary
    }

    Column {
        width: card.availableWidth
        spacing: 2
        Row {
            width: parent.width
            spacing: Theme.gapXs
            KitText {
                width: parent.width - 18
                text: card.modelData.period
                font: Theme.labelLarge
                color: card.modelData.selected ? Theme.colors.onPrimaryContainer : Theme.colors.onSurface
                // Narrow cards give a long period name a second line rather than cutting it.
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Icon {
                visible: card.modelData.selected || (!card.modelData.loading && card.modelData.reset)
                name: card.modelData.selected ? "check_circle" : "refresh"
                size: 14
                color: card.modelData.selected ? Theme.colors.onPrimaryContainer : Theme.colors.primary
                Accessible.ignored: true
            }
            CommonCircleLoading { visible: !card.modelData.selected && card.modelData.loading; width: 14; height: 14 }
        }
        Rectangle {
            visible: card.modelData.badgeText !== ""
            width: badgeText.implicitWidth + Theme.gapS
            height: badgeText.implicitHeight + 2
            radius: height / 2
            color: Theme.colors.error
            KitText { id: badgeText; anchors.centerIn: parent; text: card.modelData.badgeText; font: Theme.labelSmall; color: Theme.colors.onError }
        }
        KitText {
            visible: card.modelData.reset
            text: card.modelData.resetLine
            font: Theme.labelSmall
            color: Theme.colors.onSurfaceVariant
        }
        Item {
            width: parent.width
            height: priceRow.implicitHeight
            CommonCircleLoading { visible: card.modelData.preLoading; width: 16; height: 16 }
            Row {
                id: priceRow
                visible: !card.modelData.preLoading
                spacing: Theme.gapXs
                KitText {
                    id: price
                    text: card.modelData.priceText
                    font: Theme.titleSmall
                    color: card.modelData.selected ? Theme.colors.onPrimaryContainer : Theme.colors.primary
                }
                KitText {
                    visible: card.modelData.struckText !== ""
                    anchors.baseline: price.baseline
                    text: card.modelData.struckText
                    font.pixelSize: Theme.labelSmall.pixelSize
                    font.strikeout: true
                    color: card.modelData.couponDiscounted ? Theme.colors.error : ColorExt.withAlpha(Theme.colors.onSurfaceVariant, 153)
                }
            }
        }
    }
}

import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Dashboard

// The exit address as the internet sees it, with its country's flag; "Timeout" when
// no service answered. The card itself opens nothing; its small button explains
// where the address comes from.
CommonCard {
    id: card
    // The sheet's model can go before the card while the sheet closes: reads of it are guarded.
    required property NetworkCardsModel network
    objectName: "networkDetectionCard"
    pressable: false
    implicitWidth: 160
    implicitHeight: Theme.ap(80)

    Item {
        width: parent.width
        height: Theme.ap(80)
        Row {
            id: head
            x: 12
            y: 8
            width: parent.width - 24
            height: 32
            spacing: 6
            Item {
                width: 24
                height: 32
                EmojiText {
                    objectName: "networkFlag"
                    anchors.centerIn: parent
                    visible: card.network?.hasIp ?? false
                    plainText: card.network?.flag ?? ""
                    font: Theme.titleMedium
                }
                Icon {
                    anchors.centerIn: parent
                    visible: !(card.network?.hasIp ?? false)
                    name: "network_check"
                    size: 20
                    color: Theme.colors.primary
                }
            }
            TooltipText {
                anchors.verticalCenter: parent.verticalCenter
                width: head.width - 24 - tip.width - 2 * head.spacing
                text: L10n.t.networkDetection
                font: Theme.titleSmall
                color: Theme.colors.onSurfaceVariant
            }
            IconButton {
                id: tip
                objectName: "networkDetectionTip"
                width: 32
                height: 32
                iconName: "info_outline"
                text: L10n.t.tip
                onClicked: card.network.showTip()
            }
        }
        Item {
            x: 16
            y: head.y + head.height + 4
            width: parent.width - 32
            height: 28
            KitText {
                objectName: "networkIp"
                visible: card.network?.detection === "ip"
                width: parent.width
                anchors.verticalCenter: parent.verticalCenter
                text: card.network?.ip ?? ""
                font: Theme.titleMedium
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            CommonCircleLoading {
                visible: card.network?.detection === "loading"
                width: 18
                height: 18
                anchors.verticalCenter: parent.verticalCenter
            }
            KitText {
                objectName: "networkTimeout"
                visible: card.network?.detection === "timeout"
                anchors.verticalCenter: parent.verticalCenter
                // The same word in every language.
                text: "Timeout"
                font: Theme.titleMedium
                color: Theme.colors.error
            }
        }
    }
}

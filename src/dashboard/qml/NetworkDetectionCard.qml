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
        // The value cross-fades between the address (its whole text in a tooltip when
        // cut), the check under way and "Timeout".
        FadeThroughBox {
            id: value
            x: 16
            y: head.y + head.height + 4
            width: parent.width - 32
            height: 28
            key: card.network?.detection ?? ""
            sourceComponent: key === "ip" ? ipValue : key === "loading" ? loadingValue : key === "timeout" ? timeoutValue : null
        }
        Component {
            id: ipValue
            Item {
                implicitWidth: value.width // qmllint disable unqualified
                implicitHeight: value.height // qmllint disable unqualified
                TooltipText {
                    objectName: "networkIp"
                    width: parent.width
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.network?.ip ?? "" // qmllint disable unqualified
                    font: Theme.titleMedium
                }
            }
        }
        Component {
            id: loadingValue
            Item {
                implicitWidth: 18
                implicitHeight: value.height // qmllint disable unqualified
                CommonCircleLoading {
                    width: 18
                    height: 18
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
        Component {
            id: timeoutValue
            Item {
                implicitWidth: timeout.implicitWidth
                implicitHeight: value.height // qmllint disable unqualified
                KitText {
                    id: timeout
                    objectName: "networkTimeout"
                    anchors.verticalCenter: parent.verticalCenter
                    // The same word in every language.
                    text: "Timeout"
                    font: Theme.titleMedium
                    color: Theme.colors.error
                }
            }
        }
    }
}

import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Dashboard

// The exit address as the internet sees it, with its country's flag; "Timeout" when
// no service answered. The card itself opens nothing; its small button explains
// where the address comes from.
FeatureCardFrame {
    id: card
    // The sheet's model can go before the card while the sheet closes: reads of it are guarded.
    required property NetworkCardsModel network
    objectName: "networkDetectionCard"
    pressable: false
    title: L10n.t.networkDetection
    lead: Item {
        width: 24
        height: 24
        EmojiText {
            objectName: "networkFlag"
            anchors.centerIn: parent
            visible: card.network?.hasIp ?? false // qmllint disable unqualified
            plainText: card.network?.flag ?? "" // qmllint disable unqualified
            font: Theme.titleMedium
        }
        Icon {
            anchors.centerIn: parent
            visible: !(card.network?.hasIp ?? false) // qmllint disable unqualified
            name: "network_check"
            size: 20
            color: Theme.colors.primary
        }
    }
    actions: IconButton {
        objectName: "networkDetectionTip"
        width: 32
        height: 32
        iconName: "info_outline"
        text: L10n.t.tip
        onClicked: card.network.showTip()
    }

    // The value cross-fades between the address (its whole text in a tooltip when
    // cut), the check under way and "Timeout".
    FadeThroughBox {
        id: value
        x: 16
        width: parent.width - 32
        height: parent ? parent.height : 28
        implicitHeight: 28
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
                text: card.network?.timeoutText ?? "" // qmllint disable unqualified
                font: Theme.titleMedium
                color: Theme.colors.error
            }
        }
    }
}

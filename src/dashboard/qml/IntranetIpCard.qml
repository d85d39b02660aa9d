import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Dashboard

// The computer's local address: a small spinner until it is known, "No network"
// when there is none. The card opens nothing.
FeatureCardFrame {
    id: card
    // The sheet's model can go before the card while the sheet closes: reads of it are guarded.
    required property NetworkCardsModel network
    objectName: "intranetIpCard"
    pressable: false
    title: L10n.t.intranetIP
    iconName: "devices"

    // The value cross-fades between the spinner, "No network" and the address (its
    // whole text in a tooltip when cut).
    FadeThroughBox {
        id: value
        x: 16
        width: parent.width - 32
        height: parent ? parent.height : 28
        implicitHeight: 28
        key: card.network?.localState ?? ""
        sourceComponent: key === "address" ? addressValue : key === "none" ? noneValue : loadingValue
    }
    Component {
        id: loadingValue
        Item {
            implicitWidth: 16
            implicitHeight: value.height // qmllint disable unqualified
            CommonCircleLoading {
                width: 16
                height: 16
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
    Component {
        id: noneValue
        Item {
            implicitWidth: none.implicitWidth
            implicitHeight: value.height // qmllint disable unqualified
            KitText {
                id: none
                objectName: "intranetNone"
                anchors.verticalCenter: parent.verticalCenter
                text: L10n.t.noNetwork
                font: Theme.titleMedium
            }
        }
    }
    Component {
        id: addressValue
        Item {
            implicitWidth: value.width // qmllint disable unqualified
            implicitHeight: value.height // qmllint disable unqualified
            TooltipText {
                objectName: "intranetAddress"
                width: parent.width
                anchors.verticalCenter: parent.verticalCenter
                text: card.network?.localIp ?? "" // qmllint disable unqualified
                font: Theme.titleMedium
            }
        }
    }
}

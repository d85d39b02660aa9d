import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Dashboard

// The computer's local address: a small spinner until it is known, "No network"
// when there is none. The card opens nothing.
CommonCard {
    id: card
    // The sheet's model can go before the card while the sheet closes: reads of it are guarded.
    required property NetworkCardsModel network
    objectName: "intranetIpCard"
    pressable: false
    implicitWidth: 160
    implicitHeight: Theme.ap(80)
    infoLabel: L10n.t.intranetIP
    infoIcon: "devices"

    Item {
        x: 16
        width: parent.width - 32
        height: 28
        CommonCircleLoading {
            visible: card.network?.localState === "loading"
            width: 16
            height: 16
            anchors.verticalCenter: parent.verticalCenter
        }
        KitText {
            objectName: "intranetNone"
            visible: card.network?.localState === "none"
            anchors.verticalCenter: parent.verticalCenter
            text: L10n.t.noNetwork
            font: Theme.titleMedium
        }
        KitText {
            objectName: "intranetAddress"
            visible: card.network?.localState === "address"
            width: parent.width
            anchors.verticalCenter: parent.verticalCenter
            text: card.network?.localIp ?? ""
            font: Theme.titleMedium
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}

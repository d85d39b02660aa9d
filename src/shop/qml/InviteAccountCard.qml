import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Shop

// The balance and the commission balance, with Transfer and Withdraw.
InviteSection {
    id: card
    objectName: "inviteAccountCard"
    required property InviteModel invite
    Column {
        width: parent.width
        spacing: Theme.gapM
        KitText { text: L10n.t.accountInfo; font: Theme.titleMedium; color: Theme.colors.onSurface }
        Row {
            id: boxes
            width: parent.width
            spacing: Theme.gapM
            InviteTile { width: (boxes.width - Theme.gapM) / 2; objectName: "accountBalance"; label: L10n.t.balance; value: card.invite.balanceText; tone: Theme.colors.primary }
            InviteTile { width: (boxes.width - Theme.gapM) / 2; objectName: "accountCommission"; label: L10n.t.commissionBalance; value: card.invite.commissionText; tone: Theme.colors.secondary }
        }
        Row {
            id: buttons
            width: parent.width
            spacing: Theme.gapM
            KitButton {
                id: transferButton
                objectName: "inviteTransfer"
                // The indicator takes the icon's place.
                leftPadding: card.invite.transferBusy ? Theme.gapXl + 16 + Theme.gapS : Theme.gapXl
                width: (buttons.width - Theme.gapM) / 2
                height: 44
                kind: KitButton.Outlined
                iconName: card.invite.transferBusy ? "" : "swap_horiz"
                text: L10n.t.transfer
                enabled: card.invite.transferEnabled
                onClicked: card.invite.transferClicked()
                CommonCircleLoading { visible: card.invite.transferBusy; width: 16; height: 16; x: Theme.gapXl; anchors.verticalCenter: parent.verticalCenter }
            }
            KitButton {
                id: withdrawButton
                objectName: "inviteWithdraw"
                // The indicator takes the icon's place.
                leftPadding: card.invite.withdrawBusy ? Theme.gapXl + 16 + Theme.gapS : Theme.gapXl
                width: (buttons.width - Theme.gapM) / 2
                height: 44
                kind: KitButton.Filled
                iconName: card.invite.withdrawBusy ? "" : "account_balance"
                text: L10n.t.withdraw
                enabled: card.invite.withdrawEnabled
                onClicked: card.invite.withdrawClicked()
                CommonCircleLoading { visible: card.invite.withdrawBusy; width: 16; height: 16; x: Theme.gapXl; anchors.verticalCenter: parent.verticalCenter }
            }
        }
    }
}

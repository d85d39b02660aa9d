import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.View
import Qor.Account

// The account ("My") destination: the user card, the support menu and the logout
// card over the signed-in account's records. While a load the user asked for runs,
// a progress indicator fills the page without its title bar; a failed load with
// nothing to show offers Retry and Logout.
PageFocusScope {
    id: page
    objectName: "accountPage"
    // Set by the home shell.
    property string labelKey
    property bool pageActive: false
    title: L10n.t.my

    AccountModel { id: account }

    CommonCircleLoading {
        objectName: "accountLoading"
        visible: account.phase === AccountModel.Loading
        anchors.centerIn: parent
        Accessible.role: Accessible.ProgressBar
        Accessible.name: L10n.t.my
    }

    CommonScaffold {
        id: scaffold
        anchors.fill: parent
        visible: account.phase !== AccountModel.Loading
        title: L10n.t.my
        pageActive: page.pageActive
        actions: [
            IconButton {
                objectName: "accountRefresh"
                iconName: "refresh"
                text: L10n.t.refresh
                onClicked: account.refresh()
            }
        ]

        Column {
            objectName: "accountError"
            visible: account.phase === AccountModel.Failed
            anchors.centerIn: parent
            width: Math.min(400, parent.width - 2 * Theme.gapL)
            spacing: Theme.gapM
            Icon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "cloud_off"
                size: 64
                opacity: 0.5
                color: Theme.colors.onSurfaceVariant
            }
            KitText {
                objectName: "accountErrorText"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: account.errorText
                font: Theme.bodyLarge
                color: Theme.colors.error
                wrapMode: Text.Wrap
            }
            KitButton {
                objectName: "accountRetry"
                anchors.horizontalCenter: parent.horizontalCenter
                iconName: "refresh"
                text: L10n.t.retry
                onClicked: account.refresh()
            }
            KitButton {
                objectName: "accountErrorLogout"
                anchors.horizontalCenter: parent.horizontalCenter
                kind: KitButton.Outlined
                iconName: "logout"
                text: L10n.t.logout
                onClicked: account.leaveExpired()
            }
        }

        KitText {
            objectName: "accountNoMessage"
            visible: account.phase === AccountModel.NoMessage
            anchors.centerIn: parent
            text: L10n.t.noMessage
            font: Theme.bodyLarge
            color: Theme.colors.onSurfaceVariant
        }

        KitPage {
            id: content
            objectName: "accountContent"
            anchors.fill: parent
            visible: account.phase === AccountModel.Content
            title: L10n.t.my
            Column {
                width: Math.min(parent.width, 720)
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: Theme.gapL
                AccountUserCard {
                    width: parent.width
                    model: account
                    onRenew: account.renew(page)
                    onResetTraffic: account.resetTraffic(page)
                    onBuy: account.buy()
                    onTopUp: AppContext.open(page, Pages.TopUp, {}, (result) => account.topUpClosed(result))
                }
                AccountSupportCard {
                    width: parent.width
                    entries: account.supportEntries
                    giftCard: account.giftCard
                    onActivated: (entry) => account.activate(entry, page)
                }
                CommonCard {
                    id: logoutCard
                    objectName: "accountLogout"
                    width: parent.width
                    height: 56
                    isError: true
                    Accessible.name: L10n.t.logout
                    onClicked: account.logout()
                    Row {
                        x: Theme.gapL
                        anchors.verticalCenter: parent.verticalCenter
                        width: logoutCard.width - 2 * Theme.gapL
                        spacing: Theme.gapM
                        Icon { name: "logout"; color: Theme.colors.error; anchors.verticalCenter: parent.verticalCenter }
                        KitText {
                            width: parent.width - 2 * Theme.iconSize - 2 * Theme.gapM
                            anchors.verticalCenter: parent.verticalCenter
                            text: L10n.t.logout
                            font: Theme.bodyLarge
                            color: Theme.colors.error
                            Accessible.ignored: true
                        }
                        Icon { name: "chevron_right"; color: Theme.colors.error; anchors.verticalCenter: parent.verticalCenter }
                    }
                }
            }
        }
        KitPullToRefresh {
            anchors.fill: content
            target: content.flickable
            enabled: account.phase === AccountModel.Content
            refreshing: account.phase === AccountModel.Loading
            onRefresh: account.refresh()
        }
    }
}

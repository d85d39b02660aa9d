import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Shop

// The invitation centre: the account card with Transfer and Withdraw, the
// statistics, and a card of two tabs, the invite codes and the commission records.
CommonScaffold {
    id: page
    objectName: "invitePage"
    title: L10n.t.inviteCodeManagement
    // 1 opens on the commission records.
    property int initialTab: 0

    InviteModel {
        id: invite
        onOpenWithdrawDialog: (methods) => page._show(withdrawDialog, { methods: methods }, () => invite.withdrawDialogClosed())
        onOpenTransferDialog: page._show(transferDialog, {}, () => invite.transferDialogClosed())
    }
    Component.onCompleted: {
        invite.start()
        invite.currentTab = page.initialTab
    }

    function _show(component, props, closed) {
        const nav = KitRoute.navigatorOf(page) as Navigator
        if (!nav) {
            if (closed) closed()
            return
        }
        nav.showDialog(component, props, true, (v) => { if (closed) closed() })
    }

    Component { id: qrDialog; InviteQrDialog { invite: invite } }
    Component { id: withdrawDialog; WithdrawDialog { invite: invite } }
    Component { id: transferDialog; TransferDialog { invite: invite } }

    actions: [
        IconButton {
            objectName: "inviteRefresh"
            iconName: "refresh"
            text: L10n.t.refresh
            enabled: invite.refreshEnabled
            onClicked: invite.refresh()
        }
    ]

    CommonCircleLoading {
        visible: invite.loading
        anchors.centerIn: parent
        width: 32
        height: 32
    }

    Column {
        visible: !invite.loading && invite.error.length > 0
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Theme.gapL, 420)
        spacing: Theme.gapM
        KitText {
            objectName: "inviteError"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: invite.error
            color: Theme.colors.error
        }
        KitButton {
            objectName: "inviteRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            kind: KitButton.Filled
            iconName: "refresh"
            text: L10n.t.retry
            onClicked: invite.fetchData()
        }
    }

    KitText {
        visible: !invite.loading && invite.error.length === 0 && !invite.hasData
        anchors.centerIn: parent
        text: L10n.t.noMessage
        color: Theme.colors.onSurfaceVariant
    }

    KitPage {
        id: body
        visible: !invite.loading && invite.error.length === 0 && invite.hasData
        anchors.fill: parent
        title: L10n.t.inviteCodeManagement

        Column {
            width: parent.width
            spacing: Theme.gapM

            InviteAccountCard { width: parent.width; visible: invite.hasUser; invite: invite }

            CommonCard {
                objectName: "inviteStats"
                width: parent.width
                type: CommonCard.Filled
                pressable: false
                contentPadding: Theme.gapL
                Column {
                    width: parent.width
                    spacing: Theme.gapM
                    KitText { text: L10n.t.inviteStatistics; font: Theme.titleMedium; color: Theme.colors.onSurface }
                    Grid {
                        id: stats
                        width: parent.width
                        columns: 2
                        rowSpacing: Theme.gapM
                        columnSpacing: Theme.gapM
                        InviteTile { width: (stats.width - Theme.gapM) / 2; objectName: "statInvited"; label: L10n.t.inviteCount; value: invite.invitedText; tone: Theme.colors.primary }
                        InviteTile { width: (stats.width - Theme.gapM) / 2; objectName: "statRate"; label: L10n.t.commissionRate; value: invite.rateText; tone: Theme.colors.secondary }
                        InviteTile { width: (stats.width - Theme.gapM) / 2; objectName: "statTotal"; label: L10n.t.totalCommission; value: invite.totalText; tone: Theme.colors.tertiary }
                        InviteTile { width: (stats.width - Theme.gapM) / 2; objectName: "statPending"; label: L10n.t.pendingCommission; value: invite.pendingText; tone: Theme.colors.error }
                    }
                }
            }

            CommonCard {
                width: parent.width
                type: CommonCard.Filled
                pressable: false
                Column {
                    width: parent.width
                    KitTabRow {
                        objectName: "inviteTabs"
                        width: parent.width
                        items: [{ label: L10n.t.inviteCodeList }, { label: L10n.t.commissionRecords }]
                        currentIndex: invite.currentTab
                        onActivated: (index) => invite.currentTab = index
                    }
                    Item {
                        width: parent.width
                        height: 380
                        InviteCodesTab {
                            anchors.fill: parent
                            visible: invite.currentTab === 0
                            invite: invite
                            onShowQr: (code) => page._show(qrDialog, { code: code }, null)
                        }
                        CommissionRecordsTab {
                            anchors.fill: parent
                            visible: invite.currentTab === 1
                            invite: invite
                        }
                    }
                }
            }
        }
    }
    KitPullToRefresh {
        target: body.flickable
        anchors.fill: body
        visible: body.visible
        refreshing: invite.loading
        onRefresh: invite.refresh()
    }
}

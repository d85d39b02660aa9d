import QtQuick
import QtQml.Models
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
        id: inviteModel
        onOpenWithdrawDialog: (methods) => page._show(withdrawDialog, { invite: inviteModel, methods: methods }, () => inviteModel.withdrawDialogClosed())
        onOpenTransferDialog: page._show(transferDialog, { invite: inviteModel }, () => inviteModel.transferDialogClosed())
    }
    Component.onCompleted: {
        inviteModel.start()
        inviteModel.currentTab = page.initialTab
    }

    function _show(component, props, closed) {
        const nav = KitRoute.navigatorOf(page) as Navigator
        if (!nav) {
            if (closed) closed()
            return
        }
        nav.showDialog(component, props, true, (v) => { if (closed) closed() })
    }

    // Each dialog gets the page's model with its properties.
    Component { id: qrDialog; InviteQrDialog {} }
    Component { id: withdrawDialog; WithdrawDialog {} }
    Component { id: transferDialog; TransferDialog {} }

    actions: [
        IconButton {
            objectName: "inviteRefresh"
            iconName: "refresh"
            text: L10n.t.refresh
            enabled: inviteModel.refreshEnabled
            onClicked: inviteModel.refresh()
        }
    ]

    CommonCircleLoading {
        visible: inviteModel.loading
        anchors.centerIn: parent
        width: 32
        height: 32
    }

    Column {
        visible: !inviteModel.loading && inviteModel.error.length > 0
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Theme.gapL, 420)
        spacing: Theme.gapM
        KitText {
            objectName: "inviteError"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: inviteModel.error
            color: Theme.colors.error
        }
        KitButton {
            objectName: "inviteRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            kind: KitButton.Filled
            iconName: "refresh"
            text: L10n.t.retry
            onClicked: inviteModel.fetchData()
        }
    }

    KitText {
        visible: !inviteModel.loading && inviteModel.error.length === 0 && !inviteModel.hasData
        anchors.centerIn: parent
        text: L10n.t.noMessage
        color: Theme.colors.onSurfaceVariant
    }

    KitPage {
        id: body
        visible: !inviteModel.loading && inviteModel.error.length === 0 && inviteModel.hasData
        anchors.fill: parent
        title: L10n.t.inviteCodeManagement

        Column {
            width: parent.width
            spacing: Theme.gapM

            InviteAccountCard { width: parent.width; visible: inviteModel.hasUser; invite: inviteModel }

            InviteSection {
                objectName: "inviteStats"
                width: parent.width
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
                        InviteTile { width: (stats.width - Theme.gapM) / 2; objectName: "statInvited"; label: L10n.t.inviteCount; value: inviteModel.invitedText; tone: Theme.colors.primary }
                        InviteTile { width: (stats.width - Theme.gapM) / 2; objectName: "statRate"; label: L10n.t.commissionRate; value: inviteModel.rateText; tone: Theme.colors.secondary }
                        InviteTile { width: (stats.width - Theme.gapM) / 2; objectName: "statTotal"; label: L10n.t.totalCommission; value: inviteModel.totalText; tone: Theme.colors.tertiary }
                        InviteTile { width: (stats.width - Theme.gapM) / 2; objectName: "statPending"; label: L10n.t.pendingCommission; value: inviteModel.pendingText; tone: Theme.colors.error }
                    }
                }
            }

            InviteSection {
                width: parent.width
                padding: 0
                Column {
                    width: parent.width
                    KitTabRow {
                        objectName: "inviteTabs"
                        width: parent.width
                        items: [{ label: L10n.t.inviteCodeList }, { label: L10n.t.commissionRecords }]
                        currentIndex: inviteModel.currentTab
                        onActivated: (index) => inviteModel.currentTab = index
                    }
                    // The two contents side by side: the tab row or a swipe moves between them.
                    ListView {
                        id: tabPager
                        objectName: "invitePager"
                        width: parent.width
                        height: 380
                        orientation: ListView.Horizontal
                        snapMode: ListView.SnapOneItem
                        highlightRangeMode: ListView.StrictlyEnforceRange
                        highlightMoveDuration: 280
                        boundsBehavior: Flickable.StopAtBounds
                        clip: true
                        currentIndex: inviteModel.currentTab
                        // A swipe that settles on the other content makes its tab current.
                        onCurrentIndexChanged: if (inviteModel.currentTab !== currentIndex) inviteModel.currentTab = currentIndex
                        model: ObjectModel {
                            InviteCodesTab {
                                width: tabPager.width
                                height: tabPager.height
                                invite: inviteModel
                                onShowQr: (code) => page._show(qrDialog, { invite: inviteModel, code: code }, null)
                            }
                            CommissionRecordsTab {
                                width: tabPager.width
                                height: tabPager.height
                                invite: inviteModel
                            }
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
        refreshing: inviteModel.pullRefreshing
        onRefresh: inviteModel.pullRefresh()
    }
}

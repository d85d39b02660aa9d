import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.View
import Qor.Shop

// The user's orders in a side sheet: a ring while they first load, a failed load with
// Retry, the empty text, else the cards (a reload changes the cards in place); the
// sheet's refresh action reloads them quietly.
CommonScaffold {
    id: page
    objectName: "ordersPage"
    title: L10n.t.orders

    readonly property OrdersModel orders: OrdersModel {
        onOpenPayment: (props) => AppContext.open(page, Pages.Payment, props)
    }
    readonly property PanelListModel list: orders.list
    Component.onCompleted: page.orders.start()

    actions: [
        IconButton {
            objectName: "ordersRefresh"
            iconName: "refresh"
            text: L10n.t.refresh
            enabled: !page.orders.busy
            onClicked: page.orders.refresh()
        }
    ]

    Item {
        anchors.fill: parent

        CommonCircleLoading {
            objectName: "ordersLoading"
            anchors.centerIn: parent
            visible: page.list.phase === PanelListModel.Loading
        }

        Column {
            anchors.centerIn: parent
            width: Math.min(parent.width - 2 * Theme.gapL, 360)
            spacing: Theme.gapM
            visible: !page.list.loading && page.list.error !== ""
            KitText {
                objectName: "ordersError"
                width: parent.width
                text: page.list.error
                color: Theme.colors.error
                horizontalAlignment: Text.AlignHCenter
            }
            KitButton {
                objectName: "ordersRetry"
                anchors.horizontalCenter: parent.horizontalCenter
                text: L10n.t.retry
                iconName: "refresh"
                onClicked: page.list.retry()
            }
        }

        KitText {
            objectName: "ordersEmpty"
            anchors.centerIn: parent
            width: Math.min(parent.width - 2 * Theme.gapL, 360)
            visible: page.list.phase === PanelListModel.Empty
            text: L10n.t.noOrderRecord
            color: Theme.colors.onSurfaceVariant
            horizontalAlignment: Text.AlignHCenter
        }

        KitListView {
            id: list
            objectName: "orderList"
            anchors.fill: parent
            anchors.margins: Theme.gapL
            anchors.bottomMargin: 0
            visible: page.list.phase === PanelListModel.Rows && page.list.error === ""
            // A card holds several controls (the trade number, Cancel, Pay): Tab walks
            // them card by card in reading order.
            tabByRow: false
            spacing: Theme.gapM
            model: page.list
            footer: Item { width: 1; height: Theme.gapL }
            delegate: OrderCard {
                onCopyRequested: (tradeNo) => page.orders.copyTradeNo(tradeNo)
                onPayRequested: (tradeNo) => page.orders.pay(tradeNo)
                onCancelRequested: (tradeNo) => page.orders.cancel(tradeNo)
            }
        }
        KitPullToRefresh {
            target: list
            anchors.fill: list
            visible: list.visible
            refreshing: page.list.loading
            onRefresh: page.list.refresh()
        }
    }
}

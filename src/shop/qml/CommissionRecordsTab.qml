import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Shop

// The commission records of the panel's first page: the date, the order amount and
// the commission of each.
Item {
    id: tab
    required property InviteModel invite
    readonly property PanelListModel records: invite.records
    readonly property int count: tab.records.count

    CommonCircleLoading {
        visible: tab.records.phase === PanelListModel.Loading
        anchors.centerIn: parent
        width: 32
        height: 32
    }

    Column {
        visible: !tab.records.loading && tab.records.error.length > 0
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.gapL
        spacing: Theme.gapM
        KitText {
            objectName: "recordsError"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: tab.records.error
            color: Theme.colors.error
        }
        KitButton {
            objectName: "recordsRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            kind: KitButton.Filled
            iconName: "refresh"
            text: L10n.t.retry
            onClicked: tab.records.retry()
        }
    }

    KitText {
        visible: tab.records.phase === PanelListModel.Empty
        anchors.centerIn: parent
        text: L10n.t.noCommissionRecords
        color: Theme.colors.onSurfaceVariant
    }

    readonly property bool listShown: tab.records.phase === PanelListModel.Rows && tab.records.error.length === 0
    KitText {
        id: header
        objectName: "recordsHeader"
        visible: tab.listShown
        x: Theme.gapL
        height: 48
        verticalAlignment: Text.AlignVCenter
        text: L10n.t.commissionRecords + " (" + tab.count + ")"
        font: Theme.titleSmall
        color: Theme.colors.onSurface
    }
    KitListView {
        id: list
        objectName: "commissionRecords"
        visible: tab.listShown
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        spacing: Theme.gapS
        model: tab.records
        delegate: CommonCard {
            id: record
            required property string date
            required property string orderAmount
            required property string commission
            x: Theme.gapL
            width: ListView.view.width - 2 * Theme.gapL
            type: CommonCard.Plain
            pressable: false
            contentPadding: Theme.gapM
            Column {
                width: parent.width
                spacing: Theme.gapS
                Row {
                    spacing: Theme.gapS
                    Icon { name: "schedule"; size: 16; color: Theme.colors.onSurfaceVariant; anchors.verticalCenter: parent.verticalCenter; Accessible.ignored: true }
                    KitText { text: record.date; font: Theme.bodySmall; color: Theme.colors.onSurfaceVariant }
                }
                Row {
                    id: amounts
                    width: parent.width
                    spacing: Theme.gapM
                    InviteTile { width: (amounts.width - Theme.gapM) / 2; label: L10n.t.orderAmount; value: record.orderAmount; tone: Theme.colors.secondary }
                    InviteTile { width: (amounts.width - Theme.gapM) / 2; label: L10n.t.commissionAmount; value: record.commission; tone: Theme.colors.primary }
                }
            }
        }
    }
    KitPullToRefresh {
        target: list
        anchors.fill: list
        visible: list.visible
        refreshing: tab.records.loading
        onRefresh: tab.records.refresh()
    }
}

import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Shop

// The commission records of the panel's first page: the date, the order amount and
// the commission of each.
Item {
    id: tab
    required property InviteModel invite
    readonly property int count: tab.invite.records.length

    CommonCircleLoading {
        visible: tab.invite.recordsLoading
        anchors.centerIn: parent
        width: 32
        height: 32
    }

    Column {
        visible: !tab.invite.recordsLoading && tab.invite.recordsError.length > 0
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.gapL
        spacing: Theme.gapM
        KitText {
            objectName: "recordsError"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: tab.invite.recordsError
            color: Theme.colors.error
        }
        KitButton {
            objectName: "recordsRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            kind: KitButton.Filled
            iconName: "refresh"
            text: L10n.t.retry
            onClicked: tab.invite.fetchRecords()
        }
    }

    KitText {
        visible: !tab.invite.recordsLoading && tab.invite.recordsError.length === 0 && tab.count === 0
        anchors.centerIn: parent
        text: L10n.t.noCommissionRecords
        color: Theme.colors.onSurfaceVariant
    }

    readonly property bool listShown: !tab.invite.recordsLoading && tab.invite.recordsError.length === 0 && tab.count > 0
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
        model: tab.invite.records
        delegate: CommonCard {
            id: record
            required property var modelData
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
                    KitText { text: record.modelData.date; font: Theme.bodySmall; color: Theme.colors.onSurfaceVariant }
                }
                Row {
                    id: amounts
                    width: parent.width
                    spacing: Theme.gapM
                    InviteTile { width: (amounts.width - Theme.gapM) / 2; label: L10n.t.orderAmount; value: record.modelData.orderAmount; tone: Theme.colors.secondary }
                    InviteTile { width: (amounts.width - Theme.gapM) / 2; label: L10n.t.commissionAmount; value: record.modelData.commission; tone: Theme.colors.primary }
                }
            }
        }
    }
    KitPullToRefresh {
        target: list
        anchors.fill: list
        visible: list.visible
        refreshing: tab.invite.recordsLoading
        onRefresh: tab.invite.fetchRecords()
    }
}

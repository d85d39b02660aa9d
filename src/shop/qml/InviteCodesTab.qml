import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Shop

// The invite codes: the count, Create while fewer than ten, and each code with its
// date, QR and copy buttons (a press on the row copies too).
Item {
    id: tab
    required property InviteModel invite
    signal showQr(string code)

    // The count, and Create beside it or, when both do not fit, under it.
    Flow {
        id: header
        x: Theme.gapL
        width: parent.width - 2 * Theme.gapL
        topPadding: Theme.gapS
        bottomPadding: Theme.gapS
        spacing: Theme.gapS
        KitText {
            objectName: "inviteCodesHeader"
            height: Math.max(implicitHeight, create.visible ? create.height : 0)
            width: Math.min(implicitWidth, header.width)
            verticalAlignment: Text.AlignVCenter
            text: L10n.t.inviteCodeList + " (" + tab.invite.codeCount + ")"
            font: Theme.titleSmall
            color: Theme.colors.onSurface
            elide: Text.ElideRight
        }
        KitButton {
            id: create
            objectName: "inviteCreate"
            visible: tab.invite.createShown
            kind: KitButton.Tonal
            iconName: "add"
            text: L10n.t.createInviteCode
            enabled: !tab.invite.loading
            onClicked: tab.invite.createCode()
        }
    }

    KitText {
        visible: tab.invite.codeCount === 0
        anchors.centerIn: parent
        text: L10n.t.noInviteCode
        color: Theme.colors.onSurfaceVariant
    }

    KitListView {
        id: list
        objectName: "inviteCodes"
        visible: tab.invite.codeCount > 0
        anchors.top: header.bottom
        anchors.topMargin: Theme.gapS
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        model: tab.invite.codes
        spacing: Theme.gapS
        delegate: CommonCard {
            id: row
            required property var modelData
            objectName: "inviteCode_" + modelData.code
            x: Theme.gapL
            width: ListView.view.width - 2 * Theme.gapL
            type: CommonCard.Plain
            infoLabel: ""
            Accessible.name: modelData.code
            Accessible.description: L10n.t.copy
            contentPadding: Theme.gapM
            onClicked: tab.invite.copyCode(modelData.code) // qmllint disable unqualified
            Row {
                width: parent.width
                spacing: Theme.gapS
                Column {
                    width: parent.width - 2 * 40 - 2 * Theme.gapS
                    anchors.verticalCenter: parent.verticalCenter
                    KitText { width: parent.width; text: row.modelData.code; font.family: Theme.monoFamily; font.pixelSize: Theme.titleMedium.pixelSize; color: Theme.colors.onSurface; elide: Text.ElideRight }
                    KitText { width: parent.width; text: row.modelData.created; font: Theme.bodySmall; color: Theme.colors.onSurfaceVariant }
                }
                IconButton {
                    objectName: "inviteQr_" + row.modelData.code
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "qr_code"
                    text: L10n.t.qrcode
                    onClicked: tab.showQr(row.modelData.code) // qmllint disable unqualified
                }
                IconButton {
                    objectName: "inviteCopy_" + row.modelData.code
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "content_copy"
                    text: L10n.t.copy
                    onClicked: tab.invite.copyCode(row.modelData.code) // qmllint disable unqualified
                }
            }
        }
    }
    KitPullToRefresh {
        target: list
        anchors.fill: list
        visible: list.visible
        refreshing: tab.invite.loading
        onRefresh: tab.invite.fetchData()
    }
}

import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Dashboard

// The signed-in user's subscription at the top of the floating card: the buttons
// that fit its state, the expiry and the traffic used, a usage bar with its
// percentage and the days until the traffic resets. While the first load runs a
// spinner; a load that failed with nothing to show, its error with Retry.
Item {
    id: card
    objectName: "subscriptionCard"
    // The host's accent: the colour of a healthy subscription.
    property color accent: Theme.colors.primary
    readonly property alias model: sub
    readonly property color warning: "#FB8C00"

    function toneColor(tone) {
        return tone === "error" ? Theme.colors.error : tone === "warning" ? card.warning : card.accent
    }

    SubscriptionCardModel {
        id: sub
        availableWidth: card.width
    }
    Component.onCompleted: sub.start()

    implicitHeight: sub.loading ? loadingRow.height : sub.errorText !== "" ? errorRow.height : shown.implicitHeight

    Row {
        id: loadingRow
        objectName: "subscriptionLoading"
        visible: sub.loading
        height: 52
        spacing: 10
        CommonCircleLoading {
            width: 18
            height: 18
            anchors.verticalCenter: parent.verticalCenter
        }
        KitText {
            anchors.verticalCenter: parent.verticalCenter
            text: L10n.t.loading
            font: Theme.bodyMedium
            color: Theme.colors.onSurfaceVariant
        }
    }

    Row {
        id: errorRow
        objectName: "subscriptionError"
        visible: !sub.loading && sub.errorText !== ""
        height: 52
        spacing: 8
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: "error_outline"
            size: 20
            color: Theme.colors.error
        }
        KitText {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, card.width - 28 - retry.width - 16)
            text: L10n.t.loadUserInfoFailed
            font: Theme.bodyMedium
            color: Theme.colors.error
            elide: Text.ElideRight
        }
        KitButton {
            id: retry
            objectName: "subscriptionRetry"
            anchors.verticalCenter: parent.verticalCenter
            kind: KitButton.Text
            iconName: "refresh"
            text: L10n.t.retry
            onClicked: sub.retry()
        }
    }

    Column {
        id: shown
        visible: !sub.loading && sub.errorText === ""
        width: parent.width
        spacing: 10

        Rectangle {
            id: actionBox
            objectName: "subscriptionActions"
            visible: sub.buttons.length > 0
            width: parent.width
            height: actionGrid.implicitHeight + (sub.buttonsBoxed ? 12 : 0)
            radius: 14
            color: sub.buttonsBoxed ? ColorExt.withAlpha(Theme.colors.primary, 15) : "transparent"
            Grid {
                id: actionGrid
                x: sub.buttonsBoxed ? 6 : 0
                y: sub.buttonsBoxed ? 6 : 0
                width: parent.width - 2 * x
                columns: sub.buttonsStacked ? 1 : Math.max(1, sub.buttons.length)
                spacing: 6
                Repeater {
                    model: sub.buttons
                    // Qt 6.4's linter takes this delegate for unbound: its reads of outer ids are marked.
                    CardActionButton {
                        required property var modelData
                        objectName: "subscriptionButton_" + modelData.kind
                        width: sub.buttonsStacked ? actionGrid.width // qmllint disable unqualified
                                                  : (actionGrid.width - (actionGrid.columns - 1) * actionGrid.spacing) / actionGrid.columns
                        text: modelData.label
                        iconName: modelData.icon
                        emphasize: modelData.emphasize
                        busy: modelData.busy
                        compact: sub.buttonsCompact // qmllint disable unqualified
                        onClicked: sub.press(modelData.kind) // qmllint disable unqualified
                    }
                }
            }
        }

        Row {
            width: parent.width
            spacing: 12
            SubscriptionTile {
                objectName: "expiryTile"
                width: (parent.width - parent.spacing) / 2
                iconName: "calendar_today"
                label: L10n.t.expirationTime
                value: sub.expiryText
                valueColor: sub.expiryInError ? Theme.colors.error : card.toneColor(sub.statusTone)
            }
            SubscriptionTile {
                objectName: "usedTile"
                width: (parent.width - parent.spacing) / 2
                iconName: "data_usage"
                label: L10n.t.alreadyTraffic
                value: sub.usedText
                valueColor: card.toneColor(sub.progressTone)
                alignEnd: true
            }
        }

        Row {
            width: parent.width
            spacing: 10
            Rectangle {
                id: track
                objectName: "usageBar"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - percent.width - parent.spacing
                height: 6
                radius: 3
                color: ColorExt.withAlpha(Theme.colors.onSurface, 20)
                Rectangle {
                    width: track.width * sub.share
                    height: parent.height
                    radius: 3
                    color: card.toneColor(sub.progressTone)
                }
                Accessible.role: Accessible.ProgressBar
                Accessible.name: L10n.t.alreadyTraffic
                Accessible.description: sub.percentText
            }
            KitText {
                id: percent
                objectName: "usagePercent"
                anchors.verticalCenter: parent.verticalCenter
                text: sub.percentText
                font.pixelSize: Theme.labelMedium.pixelSize
                font.weight: Font.DemiBold
                color: card.toneColor(sub.progressTone)
            }
        }

        Row {
            objectName: "resetDayLine"
            visible: sub.resetDayText !== ""
            spacing: 6
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: "schedule"
                size: 14
                color: Theme.colors.onSurfaceVariant
            }
            KitText {
                anchors.verticalCenter: parent.verticalCenter
                text: sub.resetDayText
                font: Theme.bodySmall
                color: Theme.colors.onSurfaceVariant
            }
        }
    }
}

import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Account

// The account page's first card: who is signed in, the plan and its expiry, the
// wallet, the traffic used, the devices online and the shop's buttons. Every value
// comes from the page's model; the card only lays them out.
Rectangle {
    id: card
    objectName: "accountUserCard"
    required property AccountModel model
    signal renew()
    signal resetTraffic()
    signal buy()
    signal topUp()

    radius: 20
    color: Theme.colors.surfaceContainerLow
    border.width: 1
    border.color: Theme.colors.outlineVariant
    height: column.height
    Accessible.role: Accessible.Grouping
    Accessible.name: card.model.shownEmail
    // Redraws of the rest of the list leave the gradient and the bar alone. The
    // texture is kept only while the card shows: a hidden tab holds none.
    layer.enabled: visible

    readonly property color statusColor: card.model.attention ? Theme.colors.error : Theme.colors.primary
    readonly property color onStatus: card.model.attention ? Theme.colors.onError : Theme.colors.onPrimary
    // The usage colours: the primary colour, a fixed orange above 70 % and the error colour above 90 %.
    readonly property color usageColor: card.model.usageTone === AccountModel.ErrorTone ? Theme.colors.error
                                        : card.model.usageTone === AccountModel.WarningTone ? "#E65100"
                                        : Theme.colors.primary

    Column {
        id: column
        width: card.width
        bottomPadding: Theme.gapL

        // The header band.
        Rectangle {
            width: parent.width
            height: header.height + 2 * Theme.gapL
            radius: card.radius
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: card.statusColor }
                GradientStop { position: 1; color: ColorExt.withAlpha(card.statusColor, 190) }
            }
            Row {
                id: header
                x: Theme.gapL
                y: Theme.gapL
                width: parent.width - 2 * Theme.gapL
                spacing: Theme.gapM
                Rectangle {
                    id: avatar
                    width: 48
                    height: 48
                    radius: 24
                    anchors.verticalCenter: parent.verticalCenter
                    color: ColorExt.withAlpha(card.onStatus, 50)
                    KitText {
                        anchors.centerIn: parent
                        text: card.model.avatarLetter
                        font: Theme.titleLarge
                        color: card.onStatus
                        Accessible.ignored: true
                    }
                }
                Column {
                    width: header.width - avatar.width - expiry.width - 2 * header.spacing
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Theme.gapXs
                    Row {
                        width: parent.width
                        spacing: Theme.gapXs
                        KitText {
                            objectName: "accountEmail"
                            width: parent.width - eye.width - parent.spacing
                            anchors.verticalCenter: parent.verticalCenter
                            text: card.model.shownEmail
                            font: Theme.titleMedium
                            color: card.onStatus
                            elide: Text.ElideRight
                            wrapMode: Text.NoWrap
                        }
                        IconButton {
                            id: eye
                            objectName: "accountEmailEye"
                            anchors.verticalCenter: parent.verticalCenter
                            iconName: card.model.emailVisible ? "visibility" : "visibility_off"
                            iconColor: card.onStatus
                            text: L10n.t.show
                            onClicked: card.model.toggleEmail()
                        }
                    }
                    Rectangle {
                        width: Math.min(parent.width, plan.implicitWidth + 2 * Theme.gapS)
                        height: plan.implicitHeight + Theme.gapXs
                        radius: height / 2
                        color: ColorExt.withAlpha(card.onStatus, 40)
                        Row {
                            id: plan
                            x: Theme.gapS
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: Theme.gapXs
                            Icon { name: "check_circle"; size: 14; color: card.onStatus; anchors.verticalCenter: parent.verticalCenter }
                            KitText {
                                objectName: "accountPlan"
                                width: Math.min(implicitWidth, header.width / 2)
                                text: card.model.planName
                                font: Theme.labelMedium
                                color: card.onStatus
                                elide: Text.ElideRight
                                wrapMode: Text.NoWrap
                            }
                        }
                    }
                }
                Column {
                    id: expiry
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Theme.gapXs
                    KitText {
                        anchors.right: parent.right
                        text: L10n.t.expirationTime
                        font: Theme.labelSmall
                        color: ColorExt.withAlpha(card.onStatus, 200)
                        wrapMode: Text.NoWrap
                    }
                    Rectangle {
                        anchors.right: parent.right
                        width: expiryText.implicitWidth + 2 * Theme.gapS
                        height: expiryText.implicitHeight + Theme.gapXs
                        radius: height / 2
                        color: ColorExt.withAlpha(card.onStatus, 40)
                        KitText {
                            id: expiryText
                            objectName: "accountExpiry"
                            anchors.centerIn: parent
                            text: card.model.expiryText
                            font: Theme.labelMedium
                            color: card.onStatus
                            wrapMode: Text.NoWrap
                        }
                    }
                }
            }
        }

        // The wallet strip.
        Item {
            visible: card.model.balanceShown
            width: parent.width
            height: visible ? wallet.height + 2 * Theme.gapM : 0
            Row {
                id: wallet
                x: Theme.gapL
                y: Theme.gapM
                width: parent.width - 2 * Theme.gapL
                spacing: Theme.gapM
                Icon { name: "account_balance_wallet"; color: Theme.colors.primary; anchors.verticalCenter: parent.verticalCenter }
                Column {
                    width: wallet.width - Theme.iconSize - topUpButton.width - 2 * wallet.spacing
                    anchors.verticalCenter: parent.verticalCenter
                    KitText { text: L10n.t.balance; font: Theme.labelMedium; color: Theme.colors.onSurfaceVariant }
                    KitText { objectName: "accountBalance"; text: card.model.balanceText; font: Theme.titleMedium }
                }
                KitButton {
                    id: topUpButton
                    objectName: "accountTopUp"
                    anchors.verticalCenter: parent.verticalCenter
                    kind: KitButton.Tonal
                    text: L10n.t.balanceRecharge
                    onClicked: card.topUp()
                }
            }
        }

        // The traffic box.
        Rectangle {
            x: Theme.gapL
            width: parent.width - 2 * Theme.gapL
            height: traffic.height + 2 * Theme.gapM
            radius: 14
            color: Theme.colors.surfaceContainerHigh
            Column {
                id: traffic
                x: Theme.gapM
                y: Theme.gapM
                width: parent.width - 2 * Theme.gapM
                spacing: Theme.gapS
                Item {
                    width: parent.width
                    height: Math.max(usedLabel.height, usedFigures.height)
                    Row {
                        id: usedLabel
                        spacing: Theme.gapXs
                        anchors.verticalCenter: parent.verticalCenter
                        Icon { name: "data_usage"; size: 18; color: Theme.colors.onSurfaceVariant; anchors.verticalCenter: parent.verticalCenter }
                        KitText { text: L10n.t.alreadyTraffic; font: Theme.bodyMedium; color: Theme.colors.onSurfaceVariant }
                    }
                    KitText {
                        id: usedFigures
                        objectName: "accountTraffic"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.model.trafficText
                        font: Theme.titleSmall
                        color: card.usageColor
                        wrapMode: Text.NoWrap
                    }
                }
                Rectangle {
                    id: bar
                    objectName: "accountUsageBar"
                    width: parent.width
                    height: 18
                    radius: 9
                    color: ColorExt.withAlpha(card.usageColor, 40)
                    Accessible.role: Accessible.ProgressBar
                    Accessible.name: L10n.t.alreadyTraffic
                    Accessible.description: card.model.percentText
                    Rectangle {
                        id: fill
                        width: parent.width * card.model.usageRatio
                        height: parent.height
                        radius: parent.radius
                        color: card.usageColor
                    }
                    // The figure sits at the end of the filled part: inside it, white with a
                    // soft shadow, once the bar is mostly full; else just after it.
                    readonly property real figureX: card.model.percentOnBar
                                                   ? fill.width - percent.width - Theme.gapS
                                                   : Math.min(fill.width + Theme.gapS, width - percent.width - Theme.gapS)
                    KitText {
                        x: bar.figureX + 1
                        anchors.verticalCenterOffset: 1
                        anchors.verticalCenter: parent.verticalCenter
                        visible: card.model.percentOnBar
                        text: card.model.percentText
                        font: Theme.labelSmall
                        color: ColorExt.withAlpha("black", 90)
                        Accessible.ignored: true
                    }
                    KitText {
                        id: percent
                        objectName: "accountPercent"
                        x: bar.figureX
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.model.percentText
                        font: Theme.labelSmall
                        color: card.model.percentOnBar ? "white" : card.usageColor
                        Accessible.ignored: true
                    }
                }
                Item {
                    visible: card.model.devicesShown
                    width: parent.width
                    height: visible ? devicesLabel.height : 0
                    Row {
                        id: devicesLabel
                        spacing: Theme.gapXs
                        Icon { name: "devices"; size: 18; color: Theme.colors.onSurfaceVariant; anchors.verticalCenter: parent.verticalCenter }
                        KitText { text: L10n.t.Onlinedevices; font: Theme.bodyMedium; color: Theme.colors.onSurfaceVariant }
                    }
                    KitText {
                        objectName: "accountDevices"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.model.devicesText
                        font: Theme.titleSmall
                        wrapMode: Text.NoWrap
                    }
                }
                Row {
                    visible: card.model.resetDateShown
                    spacing: Theme.gapXs
                    Icon { name: "schedule"; size: 18; color: Theme.colors.onSurfaceVariant; anchors.verticalCenter: parent.verticalCenter }
                    KitText {
                        objectName: "accountResetDate"
                        text: card.model.resetDateText
                        font: Theme.bodyMedium
                        color: Theme.colors.onSurfaceVariant
                    }
                }
            }
        }

        // The shop's buttons.
        Column {
            visible: card.model.shopShown
            x: Theme.gapL
            width: parent.width - 2 * Theme.gapL
            topPadding: Theme.gapM
            spacing: Theme.gapS
            KitButton {
                objectName: "accountRenew"
                visible: card.model.renewShown
                width: parent.width
                kind: KitButton.Outlined
                iconName: "autorenew"
                text: card.model.renewText
                onClicked: card.renew()
            }
            KitButton {
                objectName: "accountResetTraffic"
                visible: card.model.resetShown
                width: parent.width
                kind: KitButton.Outlined
                iconName: "refresh"
                text: L10n.t.resetTraffic
                onClicked: card.resetTraffic()
            }
            KitButton {
                id: buyButton
                objectName: "accountBuy"
                visible: card.model.buyShown
                width: parent.width
                iconName: "shopping_cart"
                text: L10n.t.buyPlan
                scale: pressed ? 0.95 : 1.0
                Behavior on scale { NumberAnimation { duration: 150; easing.type: Easing.InOutQuad } }
                onClicked: card.buy()
            }
        }
    }
}

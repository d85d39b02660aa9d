import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.View
import Qor.Shop

// One plan: its allowance, the price options, a coupon, the payment summary and
// Buy now, which goes on to the payment page.
CommonScaffold {
    id: page
    objectName: "planDetailPage"
    // Given by the opener.
    property int planId: 0
    property string periodType
    property int periodMonths: -1
    title: L10n.t.planDetail

    PlanDetailModel {
        id: detail
        planId: page.planId
        periodType: page.periodType
        periodMonths: page.periodMonths
        onOpenPayment: (props) => AppContext.open(page, Pages.Payment, props)
        onOpenOrders: AppContext.open(page, Pages.Orders, {})
    }
    // The cards name the model through the page: inside a card `detail` is its own.
    readonly property PlanDetailModel planDetail: detail
    Component.onCompleted: Qt.callLater(() => detail.start()) // qmllint disable type

    actions: [
        Item {
            width: 48
            height: 48
            IconButton {
                objectName: "planDetailRefresh"
                anchors.centerIn: parent
                visible: !detail.refreshing
                iconName: "refresh"
                text: L10n.t.refresh
                onClicked: detail.refresh()
            }
            CommonCircleLoading { visible: detail.refreshing; anchors.centerIn: parent; width: 20; height: 20 }
        }
    ]

    // The grid follows the page's own width, wherever the page stands.
    readonly property bool narrow: page.width <= 600
    readonly property int columns: narrow ? 2 : 3
    readonly property real cardHeight: detail.anyTierBadge ? (narrow ? 82 : 88) : (narrow ? 70 : 75)

    KitPage {
        id: body
        anchors.fill: parent
        anchors.bottomMargin: buyBar.height
        title: L10n.t.planDetail

        Column {
            width: parent.width
            spacing: Theme.gapM

            CommonCard {
                width: parent.width
                type: CommonCard.Filled
                pressable: false
                contentPadding: Theme.gapL
                Column {
                    width: parent.width
                    spacing: Theme.gapS
                    KitText { objectName: "planName"; width: parent.width; text: detail.name; font: TextStyleExt.toBold(Theme.titleLarge); color: Theme.colors.onSurface; wrapMode: Text.Wrap }
                    KitText { width: parent.width; text: detail.allowanceLine; font: Theme.bodyMedium; color: Theme.colors.onSurfaceVariant; wrapMode: Text.Wrap }
                }
            }

            KitText { topPadding: Theme.gapM; text: L10n.t.selectPricePeriod; font: Theme.titleSmall; color: Theme.colors.onSurface }

            Grid {
                id: grid
                objectName: "priceCards"
                width: parent.width
                columns: page.columns
                spacing: 6
                Repeater {
                    model: detail.cards
                    // Qt 6.4's linter takes this delegate for unbound: its reads of outer ids are marked.
                    delegate: PriceCard {
                        detail: page.planDetail // qmllint disable unqualified
                        width: (grid.width - (page.columns - 1) * 6) / page.columns // qmllint disable unqualified
                        height: page.cardHeight // qmllint disable unqualified
                    }
                }
            }

            Row {
                visible: detail.noticeKind !== ""
                width: parent.width
                spacing: Theme.gapS
                Icon { name: "info_outline"; size: 18; color: detail.noticeKind === "reset" ? Theme.colors.secondary : Theme.colors.primary; Accessible.ignored: true }
                KitText {
                    objectName: "planNotice"
                    width: parent.width - 18 - Theme.gapS
                    text: detail.noticeKind === "reset" ? L10n.t.resetPackageNotice : L10n.t.renewalTrafficNotice
                    font: Theme.bodySmall
                    color: detail.noticeKind === "reset" ? Theme.colors.secondary : Theme.colors.onSurfaceVariant
                    wrapMode: Text.Wrap
                }
            }

            KitText { topPadding: Theme.gapM; text: L10n.t.useCoupon; font: Theme.titleSmall; color: Theme.colors.onSurface }
            Row {
                width: parent.width
                spacing: Theme.gapS
                KitTextField {
                    id: couponField
                    objectName: "couponField"
                    width: parent.width - check.width - Theme.gapS
                    placeholderText: L10n.t.couponCodeInput
                    font: Theme.bodyMedium
                    errorText: detail.couponError
                    text: detail.couponInput
                    onTextEdited: detail.couponInput = text
                    onAccepted: if (detail.checkEnabled) detail.checkCoupon()
                }
                KitButton {
                    id: check
                    objectName: "couponCheck"
                    height: 48
                    kind: KitButton.Tonal
                    leftPadding: Theme.gapM
                    rightPadding: Theme.gapM
                    text: L10n.t.check
                    enabled: detail.checkEnabled
                    onClicked: detail.checkCoupon()
                    CommonCircleLoading { visible: detail.checking; anchors.centerIn: parent; width: 18; height: 18 }
                }
            }

            CommonCard {
                objectName: "couponCard"
                visible: detail.couponApplied
                width: parent.width
                type: CommonCard.Filled
                pressable: false
                contentPadding: Theme.gapM
                Row {
                    spacing: Theme.gapS
                    Icon { name: "local_offer"; size: 20; color: Theme.colors.primary; Accessible.ignored: true }
                    Column {
                        KitText { text: detail.couponName; font: TextStyleExt.toBold(Theme.bodyMedium); color: Theme.colors.onSurface }
                        KitText { objectName: "couponDescription"; text: L10n.t.sale + ":" + detail.couponDescription; font: Theme.bodySmall; color: Theme.colors.error }
                    }
                }
            }

            CommonCard {
                objectName: "paymentSummary"
                visible: detail.hasSelection
                width: parent.width
                type: CommonCard.Filled
                pressable: false
                contentPadding: Theme.gapL
                Column {
                    id: summaryColumn
                    width: parent.width
                    spacing: Theme.gapS
                    KitText { text: L10n.t.paymentTotal; font: Theme.titleSmall; color: Theme.colors.onSurface }
                    Repeater {
                        model: detail.summaryRows
                        // Qt 6.4's linter takes this delegate for unbound: its read of an outer id is marked.
                        delegate: Column {
                            id: summaryRow
                            required property var modelData
                            required property int index
                            readonly property bool total: modelData.tone === "total"
                            width: summaryColumn.width // qmllint disable unqualified
                            spacing: Theme.gapS
                            Rectangle { visible: summaryRow.total; width: parent.width; height: 1; color: Theme.colors.outlineVariant }
                            Item {
                                width: parent.width
                                height: Math.max(label.implicitHeight, value.implicitHeight)
                                KitText { id: label; text: summaryRow.modelData.label; font: Theme.bodyMedium; color: Theme.colors.onSurfaceVariant }
                                KitText {
                                    id: value
                                    objectName: "summaryValue_" + summaryRow.index
                                    anchors.right: parent.right
                                    text: summaryRow.modelData.value
                                    font.pixelSize: summaryRow.total ? Theme.titleMedium.pixelSize : Theme.bodyMedium.pixelSize
                                    font.family: Theme.bodyMedium.family
                                    font.bold: ["bold", "errorBold", "total"].indexOf(summaryRow.modelData.tone) >= 0
                                    font.strikeout: summaryRow.modelData.tone === "struck"
                                    color: summaryRow.total ? Theme.colors.primary
                                         : summaryRow.modelData.tone.indexOf("error") === 0 ? Theme.colors.error
                                         : summaryRow.modelData.tone === "struck" ? Theme.colors.outline
                                         : Theme.colors.onSurface
                                }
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
        refreshing: detail.refreshing
        onRefresh: detail.refresh()
    }

    Rectangle {
        id: buyBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 50 + 2 * Theme.gapM
        color: Theme.colors.surface
        KitButton {
            objectName: "buyNow"
            anchors.fill: parent
            anchors.margins: Theme.gapM
            kind: KitButton.Filled
            text: L10n.t.buyNow
            enabled: detail.buyEnabled
            onClicked: detail.buyNow()
            CommonCircleLoading { visible: detail.buying; anchors.centerIn: parent; width: 20; height: 20 }
        }
    }
}

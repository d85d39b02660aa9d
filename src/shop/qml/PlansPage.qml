import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.View
import Qor.Shop

// The shop tab: the plans of the panel in three filter pages (all, periodic,
// one-time) under a filter bar, each plan a card; Buy opens the plan's detail.
CommonScaffold {
    id: page
    objectName: "plansPage"
    // From the home shell: the navigation label's key, and whether it is shown.
    property string labelKey
    title: L10n.t.plans

    PlansModel {
        id: plans
        bodyWidth: page.width
        onDetailReady: (planId, periodType, periodMonths) => {
            AppContext.open(page, Pages.PlanDetail, { planId: planId, periodType: periodType, periodMonths: periodMonths })
        }
    }

    actions: [
        Item {
            width: 48
            height: 48
            IconButton {
                objectName: "plansRefresh"
                anchors.centerIn: parent
                visible: !plans.refreshing
                iconName: "refresh"
                text: L10n.t.refresh
                onClicked: plans.refresh()
            }
            CommonCircleLoading {
                visible: plans.refreshing
                anchors.centerIn: parent
                width: 20
                height: 20
            }
        }
    ]

    readonly property var filterItems: [
        { label: L10n.t.all }, { label: L10n.t.periodic }, { label: L10n.t.oneTimePrice }
    ]

    Item {
        anchors.fill: parent

        CommonCircleLoading {
            objectName: "plansLoading"
            visible: plans.loading
            anchors.centerIn: parent
            width: 36
            height: 36
        }

        Column {
            visible: !plans.loading && plans.errorText !== ""
            anchors.centerIn: parent
            width: parent.width - 2 * Theme.gapL
            spacing: Theme.gapM
            KitText {
                objectName: "plansError"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: plans.errorText
                color: Theme.colors.error
                font: Theme.bodyMedium
            }
            KitButton {
                objectName: "plansRetry"
                anchors.horizontalCenter: parent.horizontalCenter
                kind: KitButton.Tonal
                text: L10n.t.retry
                onClicked: plans.load()
            }
        }

        Column {
            visible: plans.empty
            anchors.centerIn: parent
            spacing: Theme.gapS
            Icon { anchors.horizontalCenter: parent.horizontalCenter; name: "search_off"; size: 48; color: Theme.colors.onSurfaceVariant; Accessible.ignored: true }
            KitText { anchors.horizontalCenter: parent.horizontalCenter; text: L10n.t.noPlanUse; font: Theme.titleSmall; color: Theme.colors.onSurface }
            KitText { anchors.horizontalCenter: parent.horizontalCenter; text: L10n.t.switchCategory; font: Theme.bodySmall; color: Theme.colors.onSurfaceVariant }
        }

        Item {
            id: planView
            visible: !plans.loading && plans.errorText === "" && !plans.empty
            anchors.fill: parent

            Item {
                id: filterStrip
                width: parent.width
                height: 58
                KitTabRow {
                    id: filterBar
                    objectName: "planFilter"
                    anchors.centerIn: parent
                    width: plans.filterBarWidth - 2 * Theme.gapL
                    items: page.filterItems
                    currentIndex: pager.currentIndex
                    onActivated: (index) => {
                        if (plans.switchNeeded(pager.contentX / Math.max(1, pager.width), index)) pager.currentIndex = index
                    }
                }
            }

            ListView {
                id: pager
                objectName: "planPager"
                anchors.top: filterStrip.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                orientation: ListView.Horizontal
                snapMode: ListView.SnapOneItem
                highlightRangeMode: ListView.StrictlyEnforceRange
                highlightMoveDuration: 280
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                model: [plans.allPlans, plans.periodicPlans, plans.onetimePlans]
                delegate: Item {
                    id: filterPage
                    required property var modelData
                    required property int index
                    readonly property PlanListModel list: modelData as PlanListModel
                    objectName: "planPage_" + index
                    width: pager.width
                    height: pager.height

                    GridView {
                        id: cards
                        objectName: "planCards_" + filterPage.index
                        anchors.fill: parent
                        anchors.leftMargin: Theme.gapL
                        anchors.rightMargin: Theme.gapL
                        readonly property bool twoColumns: plans.grid
                        cellWidth: twoColumns ? width / 2 : width
                        cellHeight: twoColumns ? 520 + 12 : 0
                        visible: twoColumns
                        model: twoColumns ? filterPage.list : null
                        boundsBehavior: Flickable.DragOverBounds
                        delegate: Item {
                            id: cell
                            required property int index
                            required property var model
                            width: cards.cellWidth
                            height: cards.cellHeight
                            PlanCard {
                                x: cell.index % 2 === 0 ? 0 : 6
                                width: cell.width - 6
                                height: 520
                                fixedHeight: true
                                plans: filterPage.list
                                tab: plans
                                index: cell.index
                                planId: cell.model.planId
                                name: cell.model.name
                                badgeText: cell.model.badgeText
                                soldOut: cell.model.soldOut
                                priceText: cell.model.priceText
                                suffix: cell.model.suffix
                                chips: cell.model.chips
                                canBuy: cell.model.canBuy
                                detailLoading: cell.model.detailLoading
                                hasContent: cell.model.hasContent
                                featureContent: cell.model.featureContent
                                description: cell.model.description
                                featureLines: cell.model.featureLines
                                html: cell.model.html
                            }
                        }
                    }

                    KitListView {
                        id: rows
                        objectName: "planRows_" + filterPage.index
                        anchors.fill: parent
                        anchors.leftMargin: Theme.gapL
                        anchors.rightMargin: Theme.gapL
                        visible: !plans.grid
                        spacing: 10
                        model: plans.grid ? null : filterPage.list
                        boundsBehavior: Flickable.DragOverBounds
                        // The card's required properties are the model's roles.
                        delegate: PlanCard {
                            width: rows.width
                            plans: filterPage.list
                            tab: plans
                        }
                    }

                    Column {
                        visible: filterPage.list.count === 0
                        anchors.centerIn: parent
                        spacing: Theme.gapS
                        Icon { anchors.horizontalCenter: parent.horizontalCenter; name: "search_off"; size: 48; color: Theme.colors.onSurfaceVariant; Accessible.ignored: true }
                        KitText { anchors.horizontalCenter: parent.horizontalCenter; text: L10n.t.noPlanUse; font: Theme.titleSmall; color: Theme.colors.onSurface }
                        KitText { anchors.horizontalCenter: parent.horizontalCenter; text: L10n.t.switchCategory; font: Theme.bodySmall; color: Theme.colors.onSurfaceVariant }
                    }

                    KitPullToRefresh {
                        target: plans.grid ? cards : rows
                        anchors.fill: parent
                        refreshing: plans.loading
                        onRefresh: plans.load()
                    }
                }
            }
        }
    }
}

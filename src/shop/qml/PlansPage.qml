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
        id: tabModel
        bodyWidth: page.width
        onBuyRequested: (planId, periodType, periodMonths) => {
            AppContext.actions.openPlanDetail(page, planId, { periodType: periodType, periodMonths: periodMonths }, true)
        }
    }

    actions: [
        Item {
            width: 48
            height: 48
            IconButton {
                objectName: "plansRefresh"
                anchors.centerIn: parent
                visible: !tabModel.busy
                iconName: "refresh"
                text: L10n.t.refresh
                onClicked: tabModel.refresh()
            }
            CommonCircleLoading {
                visible: tabModel.busy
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
            visible: tabModel.loader.phase === PanelLoader.Loading
            anchors.centerIn: parent
            width: 36
            height: 36
        }

        Column {
            visible: !tabModel.loader.loading && tabModel.errorText !== ""
            anchors.centerIn: parent
            width: parent.width - 2 * Theme.gapL
            spacing: Theme.gapM
            KitText {
                objectName: "plansError"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: tabModel.errorText
                color: Theme.colors.error
                font: Theme.bodyMedium
            }
            KitButton {
                objectName: "plansRetry"
                anchors.horizontalCenter: parent.horizontalCenter
                kind: KitButton.Tonal
                text: L10n.t.retry
                onClicked: tabModel.load()
            }
        }

        Column {
            visible: tabModel.loader.phase === PanelLoader.Empty && tabModel.errorText === ""
            anchors.centerIn: parent
            spacing: Theme.gapS
            Icon { anchors.horizontalCenter: parent.horizontalCenter; name: "search_off"; size: 48; color: Theme.colors.onSurfaceVariant; Accessible.ignored: true }
            KitText { anchors.horizontalCenter: parent.horizontalCenter; text: L10n.t.noPlanUse; font: Theme.titleSmall; color: Theme.colors.onSurface }
            KitText { anchors.horizontalCenter: parent.horizontalCenter; text: L10n.t.switchCategory; font: Theme.bodySmall; color: Theme.colors.onSurfaceVariant }
        }

        Item {
            id: planView
            visible: tabModel.loader.phase === PanelLoader.Content && tabModel.errorText === ""
            anchors.fill: parent

            Item {
                id: filterStrip
                width: parent.width
                height: 58
                KitSegmentedBar {
                    id: filterBar
                    objectName: "planFilter"
                    anchors.centerIn: parent
                    width: tabModel.filterBarWidth - 2 * Theme.gapL
                    items: page.filterItems
                    currentIndex: pager.currentIndex
                    // The highlight and the labels follow the pager as it moves.
                    position: pager.contentX / Math.max(1, pager.width)
                    progressOf: (index) => tabModel.filterProgress(filterBar.position, index)
                    onActivated: (index) => {
                        if (tabModel.switchNeeded(pager.contentX / Math.max(1, pager.width), index)) pager.currentIndex = index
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
                model: [tabModel.allPlans, tabModel.periodicPlans, tabModel.onetimePlans]
                // Qt 6.4's linter takes this delegate for unbound: its reads of outer ids are marked.
                delegate: Item {
                    id: filterPage
                    required property var modelData
                    required property int index
                    readonly property PlanListModel list: modelData as PlanListModel
                    objectName: "planPage_" + index
                    width: pager.width // qmllint disable unqualified
                    height: pager.height // qmllint disable unqualified

                    GridView {
                        id: cards
                        objectName: "planCards_" + filterPage.index
                        anchors.fill: parent
                        anchors.leftMargin: Theme.gapL
                        anchors.rightMargin: Theme.gapL
                        readonly property bool twoColumns: tabModel.grid // qmllint disable unqualified
                        cellWidth: twoColumns ? width / 2 : width
                        cellHeight: twoColumns ? 520 + 12 : 0
                        visible: twoColumns
                        model: twoColumns ? filterPage.list : null
                        boundsBehavior: Flickable.DragOverBounds
                        delegate: Item {
                            id: cell
                            required property int index
                            required property var model
                            width: cards.cellWidth // qmllint disable unqualified
                            height: cards.cellHeight // qmllint disable unqualified
                            PlanCard {
                                x: cell.index % 2 === 0 ? 0 : 6
                                width: cell.width - 6
                                height: 520
                                fixedHeight: true
                                list: filterPage.list // qmllint disable unqualified
                                tab: tabModel // qmllint disable unqualified
                                index: cell.index
                                planId: cell.model.planId
                                name: cell.model.name
                                badgeText: cell.model.badgeText
                                soldOut: cell.model.soldOut
                                priceText: cell.model.priceText
                                suffix: cell.model.suffix
                                chips: cell.model.chips
                                canBuy: cell.model.canBuy
                                loading: cell.model.loading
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
                        visible: !tabModel.grid // qmllint disable unqualified
                        spacing: 10
                        model: tabModel.grid ? null : filterPage.list // qmllint disable unqualified
                        boundsBehavior: Flickable.DragOverBounds
                        // The card's required properties are the model's roles.
                        delegate: PlanCard {
                            width: rows.width // qmllint disable unqualified
                            list: filterPage.list // qmllint disable unqualified
                            tab: tabModel // qmllint disable unqualified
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
                        target: tabModel.grid ? cards : rows // qmllint disable unqualified
                        anchors.fill: parent
                        // The plans stay on the page while a pull reloads them: the pull
                        // shows the reload as the app bar's button does.
                        refreshing: tabModel.loader.loading || tabModel.busy // qmllint disable unqualified
                        onRefresh: tabModel.refresh() // qmllint disable unqualified
                    }
                }
            }
        }
    }
}

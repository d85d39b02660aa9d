import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Support

// The daily traffic of the last 30 days: a bar chart of the days, then one card a
// record with its date, rate and the bytes up, down and in all.
CommonScaffold {
    id: page
    objectName: "trafficDetailPage"
    title: L10n.t.trafficDetail

    readonly property TrafficDetailModel traffic: TrafficDetailModel {}
    Component.onCompleted: page.traffic.start()

    actions: [
        IconButton {
            objectName: "trafficRefresh"
            iconName: page.traffic.busy ? "hourglass_empty" : "refresh"
            text: L10n.t.refresh
            enabled: !page.traffic.busy
            onClicked: page.traffic.refresh()
        }
    ]

    SupportStates {
        anchors.fill: parent
        loading: page.traffic.loader.loading
        error: page.traffic.loader.error
        empty: page.traffic.loader.empty
        emptyText: L10n.t.noTrafficRecord
        emptyIcon: "data_usage"
        onRetry: page.traffic.loader.retry()

        KitListView {
            id: list
            objectName: "trafficList"
            anchors.fill: parent
            anchors.leftMargin: Theme.gapL
            anchors.rightMargin: Theme.gapL
            tabByRow: true
            spacing: Theme.gapM
            model: page.traffic.rows
            header: Item {
                width: ListView.view ? ListView.view.width : 0
                height: chart.height + 2 * Theme.gapM
                KitBarChart {
                    id: chart
                    objectName: "trafficChart"
                    y: Theme.gapM
                    width: parent.width
                    height: 180
                    title: L10n.t.traffic
                    unit: BarChartState.Bytes
                    // The header component reads the page, which Qt 6.4's linter does not follow.
                    values: page.traffic.chart // qmllint disable unqualified
                }
            }
            footer: Item { width: 1; height: Theme.gapL }
            delegate: CommonCard {
                id: card
                required property var modelData
                width: ListView.view ? ListView.view.width : 0
                type: CommonCard.Filled
                pressable: false
                focus: true
                activeFocusOnTab: true
                Accessible.role: Accessible.ListItem
                Accessible.ignored: false
                Accessible.name: modelData.dateText
                Accessible.description: L10n.t.trafficFigures(modelData.uploadText, modelData.downloadText,
                                                              modelData.totalText)
                Column {
                    width: parent.width
                    Rectangle {
                        width: parent.width
                        height: 40
                        radius: card.radius
                        color: Theme.colors.primaryContainer
                        Row {
                            anchors.left: parent.left
                            anchors.leftMargin: Theme.gapM
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: Theme.gapS
                            Icon { name: "calendar_today"; size: 18; color: Theme.colors.onPrimaryContainer }
                            KitText {
                                text: card.modelData.dateText
                                font: Theme.titleSmall
                                color: Theme.colors.onPrimaryContainer
                                Accessible.ignored: true
                            }
                        }
                        CommonChip {
                            anchors.right: parent.right
                            anchors.rightMargin: Theme.gapM
                            anchors.verticalCenter: parent.verticalCenter
                            pressable: false
                            text: L10n.t.magnificationWithRate(card.modelData.rateText)
                        }
                    }
                    Row {
                        width: parent.width
                        height: 64
                        Repeater {
                            model: [
                                { icon: "upload", label: L10n.t.upload, value: card.modelData.uploadText, role: "primary" },
                                { icon: "download", label: L10n.t.download, value: card.modelData.downloadText, role: "secondary" },
                                { icon: "data_usage", label: L10n.t.total, value: card.modelData.totalText, role: "tertiary" }
                            ]
                            delegate: Item {
                                id: figure
                                required property var modelData
                                required property int index
                                width: parent.width / 3
                                height: parent.height
                                Rectangle {
                                    visible: figure.index > 0
                                    width: 1
                                    height: parent.height - 2 * Theme.gapM
                                    anchors.verticalCenter: parent.verticalCenter
                                    color: Theme.colors.outlineVariant
                                }
                                Column {
                                    anchors.centerIn: parent
                                    spacing: Theme.gapXs
                                    Row {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        spacing: Theme.gapXs
                                        Icon { name: figure.modelData.icon; size: 14; color: Theme.colors[figure.modelData.role] }
                                        KitText {
                                            text: figure.modelData.label
                                            font: Theme.labelSmall
                                            color: Theme.colors.onSurfaceVariant
                                            Accessible.ignored: true
                                        }
                                    }
                                    KitText {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        text: figure.modelData.value
                                        font: Theme.titleSmall
                                        color: Theme.colors[figure.modelData.role]
                                        Accessible.ignored: true
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
        KitPullToRefresh {
            target: list
            anchors.fill: list
            refreshing: page.traffic.loader.loading
            onRefresh: page.traffic.loader.load()
        }
    }
}

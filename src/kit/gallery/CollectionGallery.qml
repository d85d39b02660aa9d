import QtQuick
import QtQuick.Layouts
import Qor.Kit
import Qor.L10n
import Qor.Kit.Gallery

// The collections in their states: bar charts, carousels (several pages, one page),
// the virtualised grid of 500 cards and panel lists with rows, with no rows and
// failing; the page itself is a KitPage.
KitPage {
    id: page
    objectName: "collectionGallery"
    title: L10n.t.theme
    color: Theme.colors.surface
    readonly property bool narrow: width < 600

    component Heading: KitText {
        font: Theme.titleMedium
        color: Theme.colors.primary
        Layout.fillWidth: true
    }
    component Banner: Rectangle {
        required property int index
        required property var modelData
        width: PathView.view ? PathView.view.width : 0
        height: PathView.view ? PathView.view.height : 0
        radius: Theme.radiusL
        color: Theme.colors[modelData.role]
        KitText {
            anchors.centerIn: parent
            text: parent.modelData.text
            font: Theme.headlineSmall
            color: Theme.colors[parent.modelData.ink]
        }
    }
    component SampleRow: ListItem {
        required property int number
        width: ListView.view ? ListView.view.width : 0
        title: L10n.t.proxies + " " + number
        leadingIcon: "bolt"
    }
    component PanelBox: Rectangle {
        property PanelListModel model
        Layout.fillWidth: true
        Layout.preferredHeight: 260
        radius: Theme.radiusL
        color: "transparent"
        border.width: 1
        border.color: Theme.colors.outlineVariant
        clip: true
        KitPanelList {
            id: panel
            anchors.fill: parent
            anchors.margins: 1
            model: parent.model
            title: L10n.t.proxies
            emptyLabel: L10n.t.nullTip(L10n.t.proxies)
            emptyIllustration: "proxy"
            delegate: SampleRow {}
        }
    }

    GridLayout {
        id: column
        width: parent.width
        columns: page.narrow ? 1 : 2
        columnSpacing: Theme.gapXl
        rowSpacing: Theme.gapL

        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.alignment: Qt.AlignTop
            spacing: Theme.gapM
            Heading { text: L10n.t.trafficUsage }
            KitBarChart {
                objectName: "trafficChart"
                Layout.fillWidth: true
                Layout.preferredHeight: 200
                title: L10n.t.trafficUsage
                unit: BarChartState.Bytes
                values: [{ label: "06-01", value: 310e6 }, { label: "06-02", value: 1.2e9 }, { label: "06-03", value: 0 },
                         { label: "06-04", value: 640e6 }, { label: "06-05", value: 1.45e9 }, { label: "06-06", value: 90e6 },
                         { label: "06-07", value: 870e6 }]
            }
            KitBarChart {
                Layout.fillWidth: true
                Layout.preferredHeight: 140
                title: L10n.t.noData
                values: []
            }
            Heading { text: L10n.t.preview }
            KitCarousel {
                objectName: "carousel"
                Layout.fillWidth: true
                Layout.preferredHeight: 160
                title: L10n.t.preview
                model: [{ role: "primaryContainer", ink: "onPrimaryContainer", text: L10n.t.proxies },
                        { role: "secondaryContainer", ink: "onSecondaryContainer", text: L10n.t.rule },
                        { role: "tertiaryContainer", ink: "onTertiaryContainer", text: L10n.t.logs }]
                delegate: Banner {}
            }
            KitCarousel {
                Layout.fillWidth: true
                Layout.preferredHeight: 120
                title: L10n.t.preview
                model: [{ role: "surfaceContainerHigh", ink: "onSurface", text: L10n.t.script }]
                delegate: Banner {}
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.alignment: Qt.AlignTop
            spacing: Theme.gapM
            Heading { text: L10n.t.proxies }
            KitGrid {
                objectName: "cardGrid"
                Layout.fillWidth: true
                Layout.preferredHeight: 300
                title: L10n.t.proxies
                model: 500
                minCellWidth: 140
                cellHeight: 96
                delegate: FocusScope {
                    id: cell
                    required property int index
                    width: (GridView.view as GridView).cellWidth
                    height: (GridView.view as GridView).cellHeight
                    CommonCard {
                        focus: true
                        anchors.fill: parent
                        anchors.margins: Theme.gapXs
                        infoLabel: L10n.t.proxies + " " + (cell.index + 1)
                        infoIcon: "bolt"
                        onClicked: cell.GridView.view.currentIndex = cell.index
                    }
                }
            }
            Heading { text: L10n.t.logs }
            PanelBox { objectName: "listRows"; model: SamplePanelList { pages: 3 } }
            PanelBox { objectName: "listEmpty"; model: SamplePanelList { mode: SamplePanelList.NoRows } }
            PanelBox { objectName: "listFailing"; model: SamplePanelList { mode: SamplePanelList.Failing } }
        }
    }
}

import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Dashboard

// The Feature sheet: the dashboard's cards of this platform, two side by side in a
// grid of eight columns; every card works where it stands.
AdaptiveSheetScaffold {
    id: sheet
    objectName: "featureSheet"
    required property var cards
    title: L10n.t.feature

    QuickOptionsModel { id: options }

    KitFlickable {
        width: parent ? parent.width : implicitWidth
        height: parent ? parent.height : implicitHeight
        implicitHeight: grid.implicitHeight + 32
        contentHeight: grid.implicitHeight + 32
        contentWidth: width
        clip: true
        PackedGrid {
            id: grid
            x: 16
            y: 16
            width: parent.width - 32
            crossAxisCount: 8
            mainAxisSpacing: 8
            crossAxisSpacing: 8
            Repeater {
                model: sheet.cards
                FeatureCard {
                    required property var modelData
                    entry: modelData
                    options: options
                    GridItem.crossAxisCellCount: 4
                }
            }
        }
    }
}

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

    QuickOptionsModel { id: optionsModel }
    NetworkCardsModel { id: networkModel }

    KitFlickable {
        width: parent ? parent.width : implicitWidth
        // A bottom sheet is as tall as what it holds (its body takes its height from
        // this list); a side sheet gives the list its whole height.
        height: sheet.type === "bottomSheet" ? implicitHeight : (parent ? parent.height : implicitHeight)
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
                id: cardsRepeater
                model: sheet.cards
                // Slots made so far: a slot's height reads its neighbour, made after it.
                property int made: 0
                onItemAdded: ++made
                // The read-only cards show a value; the campus card switches and picks
                // its line; the others switch or open a page.
                // Two cards share a row and its height: the taller one's, which is one
                // grid row unless a title takes more lines.
                Item {
                    id: slot
                    required property var modelData
                    required property int index
                    // Every card is a FeatureCardFrame, which says the height its content needs.
                    readonly property real neededHeight: loader.item ? loader.item.neededHeight : Theme.ap(80) // qmllint disable
                    readonly property var partner: cardsRepeater.made >= 0 ? cardsRepeater.itemAt(index ^ 1) : null // qmllint disable unqualified
                    GridItem.crossAxisCellCount: 4
                    implicitWidth: 160
                    implicitHeight: Math.max(neededHeight, partner ? partner.neededHeight : 0)
                    Loader {
                        id: loader
                        anchors.fill: parent
                        sourceComponent: slot.modelData.widget === "networkDetection" ? detectionCard
                                       : slot.modelData.widget === "intranetIp" ? intranetCard
                                       : slot.modelData.widget === "campusNetwork" ? campusCard : featureCard
                    }
                    // Qt 6.4's linter takes these components for unbound: their reads of outer ids are marked.
                    Component {
                        id: featureCard
                        FeatureCard {
                            entry: slot.modelData // qmllint disable unqualified
                            options: optionsModel // qmllint disable unqualified
                        }
                    }
                    Component {
                        id: detectionCard
                        NetworkDetectionCard { network: networkModel } // qmllint disable unqualified
                    }
                    Component {
                        id: campusCard
                        CampusNetworkCard {}
                    }
                    Component {
                        id: intranetCard
                        IntranetIpCard { network: networkModel } // qmllint disable unqualified
                    }
                }
            }
        }
    }
}

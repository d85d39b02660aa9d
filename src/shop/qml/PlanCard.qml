import QtQuick
import Qor.Kit
import Qor.Shop
import Qor.L10n

// One plan on the plans tab: name and stock badge, the chosen period's price, the
// period chips, the description and Buy. In the grid the card has a fixed height
// and its description scrolls inside it.
Rectangle {
    id: card
    required property int index
    required property var planId
    required property string name
    required property string badgeText
    required property bool soldOut
    required property string priceText
    required property string suffix
    required property var chips
    required property bool canBuy
    // The plan's detail is being fetched: the Buy button shows its wait and takes no press.
    required property bool loading
    required property bool hasContent
    required property bool featureContent
    required property string description
    required property var featureLines
    required property string html
    // The page's list of these plans and the tab's model.
    property PlanListModel list
    property PlansModel tab
    property bool fixedHeight: false

    objectName: "planCard_" + planId
    color: Theme.colors.surfaceContainer
    radius: Theme.radiusL
    // Drawn through a texture of its own while it shows; a hidden tab keeps none.
    layer.enabled: visible
    implicitHeight: column.implicitHeight + 2 * Theme.gapL

    readonly property real innerWidth: width - 2 * Theme.gapL
    readonly property int perRow: tab ? tab.chipsPerRow(innerWidth) : 3
    readonly property real chipWidth: tab ? tab.chipWidth(innerWidth) : 80

    Column {
        id: column
        x: Theme.gapL
        y: Theme.gapL
        width: card.innerWidth
        height: card.fixedHeight ? card.height - 2 * Theme.gapL : implicitHeight
        spacing: Theme.gapM

        Row {
            width: parent.width
            spacing: Theme.gapS
            KitText {
                width: parent.width - badge.width - Theme.gapS
                text: card.name
                font: Theme.titleMedium
                color: Theme.colors.onSurface
                maximumLineCount: 2
                elide: Text.ElideRight
                wrapMode: Text.Wrap
            }
            Rectangle {
                id: badge
                objectName: "stockBadge"
                width: badgeRow.implicitWidth + 2 * Theme.gapS
                height: badgeRow.implicitHeight + Theme.gapXs
                radius: height / 2
                // The in-stock pill's colours are fixed: green on pale green in both themes.
                color: card.soldOut ? Theme.colors.errorContainer : Qt.rgba(232 / 255, 245 / 255, 233 / 255, 1)
                readonly property color ink: card.soldOut ? Theme.colors.onErrorContainer : Qt.rgba(46 / 255, 125 / 255, 50 / 255, 1)
                Accessible.role: Accessible.StaticText
                Accessible.name: card.badgeText
                Row {
                    id: badgeRow
                    anchors.centerIn: parent
                    spacing: Theme.gapXs
                    Icon { name: "inventory"; size: 14; color: badge.ink; anchors.verticalCenter: parent.verticalCenter; Accessible.ignored: true }
                    KitText { text: card.badgeText; font: Theme.labelSmall; color: badge.ink; Accessible.ignored: true }
                }
            }
        }

        Row {
            spacing: Theme.gapXs
            KitText {
                id: price
                objectName: "planPrice"
                text: card.priceText
                font: Theme.headlineSmall
                color: Theme.colors.primary
            }
            KitText {
                anchors.baseline: price.baseline
                text: card.suffix
                font: Theme.bodyMedium
                color: Theme.colors.onSurfaceVariant
            }
        }

        Grid {
            id: chipGrid
            objectName: "periodChips"
            visible: card.chips.length > 0
            columns: card.perRow
            columnSpacing: 8
            rowSpacing: 8
            Repeater {
                model: card.chips
                // Qt 6.4's linter takes this delegate for unbound: its reads of outer ids are marked.
                delegate: InkTarget {
                    id: chip
                    required property var modelData
                    required property int index
                    objectName: "periodChip_" + index
                    width: card.chipWidth // qmllint disable unqualified
                    // A long period name takes a second line rather than being cut.
                    height: Math.max(36, chipLabel.implicitHeight + Theme.gapS)
                    Accessible.role: Accessible.RadioButton
                    Accessible.name: modelData.label
                    Accessible.checkable: true
                    Accessible.checked: modelData.selected
                    onClicked: card.list.choose(card.index, index) // qmllint disable unqualified
                    Rectangle {
                        anchors.fill: parent
                        radius: Theme.radiusS
                        color: "transparent"
                        border.width: chip.modelData.selected ? 2 : 1
                        border.color: chip.modelData.selected ? Theme.colors.primary : Theme.colors.outlineVariant
                    }
                    KitText {
                        id: chipLabel
                        anchors.centerIn: parent
                        width: parent.width - Theme.gapS
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: chip.modelData.label
                        font: Theme.labelMedium
                        color: chip.modelData.selected ? Theme.colors.primary : Theme.colors.onSurfaceVariant
                    }
                    Icon {
                        visible: chip.modelData.selected
                        anchors.top: parent.top
                        anchors.right: parent.right
                        anchors.margins: 2
                        name: "check_circle"
                        size: 12
                        color: Theme.colors.primary
                        Accessible.ignored: true
                    }
                }
            }
        }

        KitFlickable {
            id: description
            visible: card.hasContent
            width: parent.width
            hiddenBar: !card.fixedHeight
            interactive: card.fixedHeight
            height: card.fixedHeight
                    ? Math.max(0, column.height - y - buy.height - column.spacing)
                    : contentView.implicitHeight
            contentHeight: contentView.implicitHeight
            clip: true
            PlanContentView {
                id: contentView
                width: description.width
                featureContent: card.featureContent
                description: card.description
                featureLines: card.featureLines
                html: card.html
            }
        }
        Item {
            width: 1
            visible: card.fixedHeight && !card.hasContent
            height: Math.max(0, column.height - y - buy.height - column.spacing)
        }

        KitButton {
            id: buy
            objectName: "buyButton"
            width: parent.width
            height: 42
            kind: KitButton.Filled
            text: card.loading ? "" : L10n.t.buy
            iconName: card.loading ? "" : "shopping_cart"
            enabled: card.canBuy
            Accessible.name: L10n.t.buy
            onClicked: card.list.buy(card.index)
            CommonCircleLoading {
                objectName: "buyLoading"
                visible: card.loading
                anchors.centerIn: parent
                width: 20
                height: 20
            }
        }
    }
}

import QtQuick
import Qor.Kit

// The floating information card at the bottom of the dashboard: at most 480 wide on
// a wide page, rounded, with its sections one under another: the subscription, a
// divider, the node row, then the outbound mode section, which shows while
// connecting is allowed and is usable once start-up has finished.
Rectangle {
    id: card
    objectName: "floatingCard"
    property bool wide: false
    property bool modeShown: false
    property bool modeEnabled: false
    property color accent: Theme.colors.primary
    readonly property real sectionGap: Math.max(8, Math.min(10, Theme.ap(8)))
    readonly property color dividerColor: ColorExt.withAlpha(Theme.colors.outlineVariant, Theme.dark ? 46 : 26)

    implicitHeight: content.implicitHeight + 24
    visible: content.implicitHeight > 0
    radius: 24
    color: Theme.colors.surfaceContainerLow
    border.width: 1
    border.color: ColorExt.withAlpha(Theme.colors.outlineVariant, 90)
    Rectangle {
        z: -1
        anchors.fill: parent
        anchors.topMargin: 6
        anchors.bottomMargin: -6
        radius: parent.radius
        color: ColorExt.withAlpha(Theme.colors.shadow, 26)
    }

    Column {
        id: content
        x: 14
        y: 12
        width: card.width - 28
        SubscriptionCard {
            id: subscription
            width: parent.width
            accent: card.accent
        }
        // The subscription and the node row, a divider between them.
        Item {
            width: parent.width
            height: card.sectionGap + 1
            visible: subscription.height > 0
            Rectangle { y: card.sectionGap / 2; width: parent.width; height: 1; color: card.dividerColor }
        }
        ProxySelector {
            width: parent.width
        }
        // The outbound mode: a divider, then the strip.
        Column {
            id: modeSection
            width: parent.width
            visible: card.modeShown
            opacity: card.modeEnabled ? 1 : 0.45
            enabled: card.modeEnabled
            Item {
                width: parent.width
                height: card.sectionGap + 1
                visible: modeSection.y > 0
                Rectangle { y: card.sectionGap / 2; width: parent.width; height: 1; color: card.dividerColor }
            }
            ModeStrip {
                width: parent.width
                wide: card.wide
            }
        }
    }
}

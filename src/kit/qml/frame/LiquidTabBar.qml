import QtQuick
import Qor.Kit

// The floating bottom bar of the mobile view: a translucent pill with one equal slot
// per item and a glowing circle that glides to the selected one. The index is clamped
// to the items; a tap on the selected tab does nothing. Under its fill lies the glass:
// the page behind the bar (`backdrop`) blurred, and the bar's shadow.
Item {
    id: bar
    objectName: "liquidTabBar"
    // Items: { label, icon }, optionally badgeCount, badgeDot and badgeLabel (a
    // KitBadge on the icon, read as the tab's description).
    property var items: []
    property int currentIndex: 0
    property real bottomInset: 0
    // The item the bar floats over (the page area), blurred under the pill. It must not
    // hold the bar; without one the pill is only its translucent fill.
    property Item backdrop: null
    signal tapped(int index)
    readonly property int selectedIndex: FrameRules.clampTabIndex(currentIndex, items.length)
    readonly property real slotWidth: items.length > 0 ? pill.width / items.length : 0
    readonly property alias indicator: indicator
    readonly property alias pill: pill
    readonly property alias glass: glassLoader

    implicitHeight: 56 + 10 + bottomInset

    // Whether the backdrop can be captured: a backdrop that holds the bar would capture
    // the glass itself.
    readonly property bool _backdropUsable: {
        if (!backdrop)
            return false
        for (let p = bar; p; p = p.parent) {
            if (p === backdrop)
                return false
        }
        return true
    }
    readonly property bool _shaders: GraphicsInfo.api !== GraphicsInfo.Software && GraphicsInfo.api !== GraphicsInfo.Unknown

    // The glass is made only while the bar shows over a usable backdrop on a scene graph
    // that runs shaders: a hidden bar (the desktop layout) loads neither it nor its
    // shaders.
    Loader {
        id: glassLoader
        objectName: "tabGlassLoader"
        x: pill.x
        y: pill.y
        width: pill.width
        height: pill.height
        active: bar.visible && bar._backdropUsable && bar._shaders && pill.width > 0
        source: active ? "LiquidTabBarGlass.qml" : ""
        onLoaded: {
            item.bar = bar
            item.pill = pill
            item.radius = Qt.binding(() => pill.radius)
            item.backdrop = Qt.binding(() => bar.backdrop)
        }
    }

    Rectangle {
        id: pill
        objectName: "tabPill"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 28
        anchors.rightMargin: 28
        y: 0
        height: 56
        radius: 28
        color: ColorExt.withAlpha(Theme.colors.surface, Math.round(255 * (Theme.dark ? 0.68 : 0.76)))
        border.width: 0.6
        border.color: ColorExt.withAlpha(Theme.colors.outlineVariant, Math.round(255 * (Theme.dark ? 0.22 : 0.32)))

        Rectangle {
            id: indicator
            objectName: "tabIndicator"
            visible: bar.items.length > 0
            y: 6
            x: FrameRules.tabIndicatorLeft(bar.currentIndex, bar.items.length, pill.width)
            width: 44
            height: 44
            radius: 22
            color: ColorExt.withAlpha(Theme.colors.primary, Math.round(255 * (Theme.dark ? 0.22 : 0.16)))
            border.width: 0.5
            border.color: ColorExt.withAlpha(Theme.colors.primary, Math.round(255 * (Theme.dark ? 0.30 : 0.24)))
            Behavior on x { NumberAnimation { duration: 360; easing.type: Easing.OutCubic } }
        }

        Row {
            anchors.fill: parent
            Repeater {
                model: bar.items
                AbstractTab {}
            }
        }
    }

    // Qt 6.4's linter takes this component for unbound: its reads of outer ids are marked.
    component AbstractTab: TabTarget {
        id: tab
        required property var modelData
        required property int index
        selected: index === bar.selectedIndex // qmllint disable unqualified
        readonly property color ink: selected ? Theme.colors.primary
            : ColorExt.withAlpha(Theme.colors.onSurfaceVariant, Math.round(255 * (Theme.dark ? 0.72 : 0.78)))
        objectName: "tab" + index
        radius: Math.min(width, height) / 2
        highlightColor: ColorExt.withAlpha(Theme.colors.primary, 10)
        splashColor: ColorExt.withAlpha(Theme.colors.primary, 26)
        width: bar.slotWidth // qmllint disable unqualified
        height: pill.height // qmllint disable unqualified
        text: modelData.label
        Accessible.description: ControlRules.badgeDescription(modelData.badgeCount || 0, !!modelData.badgeDot,
                                                              modelData.badgeLabel || "")
        onClicked: if (!selected) bar.tapped(index) // qmllint disable unqualified
        Column {
            anchors.centerIn: parent
            spacing: 2
            Icon {
                id: tabIcon
                anchors.horizontalCenter: parent.horizontalCenter
                name: tab.modelData.icon || ""
                size: tab.selected ? 23 : 21
                color: tab.ink
                scale: tab.selected ? 1.05 : 1.0
                Behavior on scale { NumberAnimation { duration: 280; easing.type: Easing.OutCubic } }
                Loader {
                    active: (tab.modelData.badgeCount || 0) > 0 || !!tab.modelData.badgeDot
                    // Qt 6.4's linter takes this component for unbound: its reads of outer ids are marked.
                    sourceComponent: KitBadge {
                        target: tabIcon // qmllint disable unqualified
                        count: tab.modelData.badgeCount || 0 // qmllint disable unqualified
                        dot: !!tab.modelData.badgeDot // qmllint disable unqualified
                    }
                }
            }
            Text {
                textFormat: Text.PlainText
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, tab.width - 8)
                text: tab.text
                elide: Text.ElideRight
                font.family: Theme.labelSmall.family
                // 10.5 px, rounded: pixel sizes are whole.
                font.pixelSize: 11
                font.weight: tab.selected ? Font.DemiBold : Font.Medium
                font.letterSpacing: 0.1
                lineHeight: 1.1
                color: tab.selected ? Theme.colors.primary
                    : ColorExt.withAlpha(Theme.colors.onSurfaceVariant, Math.round(255 * (Theme.dark ? 0.68 : 0.74)))
            }
        }
    }
}

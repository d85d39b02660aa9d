import QtQuick
import Qor.Kit
import Qor.L10n

// The side bar of the desktop layout: one destination per item, icon over label,
// the selected one on a tonal pill. A press on the selected one does nothing.
Rectangle {
    id: bar
    objectName: "homeSideBar"
    // Items: { page, labelKey, icon }.
    property var items: []
    property int currentIndex: 0
    signal tapped(int index)
    // The tools menu, at the foot of the bar.
    signal toolsRequested()

    implicitWidth: 96
    color: Theme.colors.surfaceContainer

    Column {
        id: column
        objectName: "sideBarItems"
        anchors.top: parent.top
        anchors.topMargin: Theme.gapL
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: Theme.gapS
        Repeater {
            model: bar.items
            // Qt 6.4's linter takes this component for unbound: its reads of outer ids are marked.
            TabTarget {
                id: entry
                required property var modelData
                required property int index
                selected: index === bar.currentIndex // qmllint disable unqualified
                objectName: "sideItem_" + modelData.page
                width: bar.width - 2 * Theme.gapS // qmllint disable unqualified
                height: content.implicitHeight + 2 * Theme.gapS
                radius: Theme.radiusM
                text: L10n.t.text(modelData.labelKey)
                onClicked: if (!selected) bar.tapped(index) // qmllint disable unqualified
                Column {
                    id: content
                    anchors.centerIn: parent
                    spacing: Theme.gapXs
                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 56
                        height: 32
                        radius: 16
                        color: entry.selected ? Theme.colors.secondaryContainer : "transparent"
                        Icon {
                            anchors.centerIn: parent
                            name: entry.modelData.icon
                            size: 24
                            color: entry.selected ? Theme.colors.onSecondaryContainer : Theme.colors.onSurfaceVariant
                        }
                    }
                    KitText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(implicitWidth, entry.width - Theme.gapXs)
                        // The entry's name.
                        Accessible.ignored: true
                        text: entry.text
                        font: Theme.labelMedium
                        wrapMode: Text.NoWrap
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignHCenter
                        color: entry.selected ? Theme.colors.onSurface : Theme.colors.onSurfaceVariant
                    }
                }
            }
        }
    }

    IconButton {
        id: tools
        objectName: "sideBarTools"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.gapL
        anchors.horizontalCenter: parent.horizontalCenter
        iconName: "more_horiz"
        text: L10n.t.tools
        onClicked: bar.toolsRequested()
    }
}

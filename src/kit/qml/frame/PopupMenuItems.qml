import QtQuick
import QtQuick.Templates as T
import Qor.Kit
import "Routes.js" as Routes
import Qor.L10n

// The entries of a menu, and in place of them the sub-menu of an entry that has
// sub-entries: it slides in with the entry's label as its title; its back button
// slides the list back. Pressing an entry without sub-entries closes the menu first,
// then runs its action.
AnimatedCrossSlide {
    id: root
    // Entries: { label, icon, onPressed, subItems }.
    property var items: []
    property real minItemWidth: 200
    property real itemPadding: 16
    property real fontSize: 15
    // The menu to close (the outermost list).
    property Item menu: root
    property var _subItems: []
    property string _subTitle
    property bool subMenuOpen: false

    duration: 250
    firstCurve: "linear"
    secondCurve: "easeOut"
    crossSlideState: subMenuOpen ? AnimatedCrossSlide.ShowSecond : AnimatedCrossSlide.ShowFirst

    function press(entry) {
        if (entry.subItems && entry.subItems.length > 0) {
            _subItems = entry.subItems
            _subTitle = entry.label
            subMenuOpen = true
            return
        }
        if (!entry.onPressed)
            return
        Routes.dismiss(root.menu)
        entry.onPressed()
    }

    firstComponent: Column {
        id: list
        width: implicitWidth
        Repeater {
            model: root.items
            Column {
                required property var modelData
                required property int index
                // A menu item, so assistive technology reports one (the templates fix the
                // role by type).
                T.MenuItem {
                    id: entry
                    readonly property bool actionable: (modelData.subItems && modelData.subItems.length > 0) || !!modelData.onPressed
                    readonly property color ink: actionable ? Theme.colors.onSurface : ColorExt.opacity(Theme.colors.onSurface, 30)
                    objectName: "menuEntry_" + modelData.label
                    enabled: actionable
                    width: Math.max(root.minItemWidth, list.width)
                    implicitWidth: Math.max(root.minItemWidth, entryRow.implicitWidth + root.itemPadding + 64)
                    implicitHeight: entryRow.implicitHeight + 2 * root.itemPadding
                    text: modelData.label
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.MenuItem
                    Accessible.name: text
                    Accessible.ignored: !visible
                    Accessible.onPressAction: if (entry.enabled) entry.clicked()
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    onClicked: root.press(modelData)
                    background: Rectangle {
                        // The card's own colour shows through, with its rounded corners.
                        color: "transparent"
                        Rectangle {
                            anchors.fill: parent
                            color: Theme.colors.onSurface
                            opacity: entry.down ? 0.12 : (entry.hovered || entry.visualFocus) ? 0.08 : 0
                        }
                    }
                    contentItem: Item {
                        Row {
                            id: entryRow
                            x: root.itemPadding - entry.leftPadding
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 16
                            Icon {
                                visible: !!modelData.icon
                                name: modelData.icon || ""
                                size: 19
                                color: entry.ink
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            Text {
                                text: entry.text
                                font.family: Theme.bodyMedium.family
                                font.pixelSize: root.fontSize
                                color: entry.ink
                                anchors.verticalCenter: parent.verticalCenter
                            }
                        }
                    }
                }
                Rectangle {
                    visible: index < root.items.length - 1
                    width: entry.width
                    height: 0
                    color: Theme.colors.outlineVariant
                }
            }
        }
    }

    secondComponent: Column {
        width: Math.max(root.minItemWidth, subList.implicitWidth)
        Row {
            leftPadding: 8
            topPadding: 6
            bottomPadding: 2
            spacing: 4
            IconButton {
                objectName: "subMenuBack"
                implicitWidth: 34
                implicitHeight: 34
                iconName: "arrow_back"
                iconColor: ColorExt.opacity(Theme.colors.onSurfaceVariant, 80)
                text: L10n.t.text("back")
                onClicked: root.subMenuOpen = false
            }
            KitText {
                anchors.verticalCenter: parent.verticalCenter
                text: root._subTitle
                font: Theme.bodySmall
                color: ColorExt.opacity(Theme.colors.onSurfaceVariant, 80)
                wrapMode: Text.NoWrap
            }
        }
        Loader {
            id: subList
            active: root._subItems.length > 0
            source: "PopupMenuItems.qml"
            onLoaded: {
                item.items = Qt.binding(() => root._subItems)
                item.menu = root.menu
            }
        }
    }
}

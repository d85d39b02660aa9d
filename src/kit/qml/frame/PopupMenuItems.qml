import QtQuick
import QtQuick.Templates as T
import Qor.Kit
import "Routes.js" as Routes
import Qor.L10n

// The entries of a menu, and in place of them the sub-menu of an entry that has
// sub-entries: it slides in with the entry's label as its title; its back button
// slides the list back. Pressing an entry without sub-entries closes the menu first,
// then runs its action. An entry of a choice (`checked` true or false) shows a check
// mark in the primary colour when it is the chosen one, in place of its icon; with
// `markAtEnd` it keeps its icon and carries the mark at its end, and the chosen
// entry's icon and label are drawn in the primary colour, the label bold. `accent`
// draws an entry's icon in the primary colour. An entry with `switchValue` (true or
// false) shows a switch at its end; a press runs it as any entry. `trailingIcon` sits
// at an entry's end (a chevron for one that opens more). `divider` entries are lines
// between groups, not entries.
// Keyboard: when a list shows, its chosen entry (else its first) takes the focus; Up
// and Down, Tab and Shift+Tab move through the entries and wrap around, so the focus
// stays in the menu until it closes (Esc, a choice or a tap outside).
AnimatedCrossSlide {
    id: root
    // Entries: { label, icon, onPressed, subItems, checked, destructive, markAtEnd, accent,
    // switchValue, trailingIcon, divider }.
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

    // Qt.callLater is a method; Qt 6.4's linter reads its declaration as a property.
    onSubMenuOpenChanged: Qt.callLater(() => { // qmllint disable type
        const front = root.subMenuOpen ? root.secondItem : root.firstItem
        if (front) front.focusStart()
    })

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

    // Qt 6.4's linter takes this component for unbound: its reads of outer ids are marked.
    firstComponent: Column {
        id: list
        width: implicitWidth
        // Focuses the first entry that can take it, from `start` in steps of `step`.
        function focusAt(start, step) {
            const n = entries.count
            for (let k = 0; k < n; ++k) {
                const row = entries.itemAt((((start + k * step) % n) + n) % n)
                if (row && row.entry.enabled) {
                    row.entry.forceActiveFocus()
                    return
                }
            }
        }
        function focusStart() {
            const chosen = root.items.findIndex((e) => e.checked === true) // qmllint disable unqualified
            focusAt(Math.max(0, chosen), 1)
        }
        // After the route has taken the focus for itself.
        // Qt.callLater is a method; Qt 6.4's linter reads its declaration as a property.
        Component.onCompleted: Qt.callLater(list.focusStart) // qmllint disable type
        Repeater {
            id: entries
            model: root.items // qmllint disable unqualified
            Column {
                id: cell
                required property var modelData
                required property int index
                property alias entry: entry
                // A menu item, so assistive technology reports one (the templates fix the
                // role by type).
                Rectangle {
                    objectName: "menuDivider"
                    visible: cell.modelData.divider === true
                    width: entry.width
                    height: 1
                    color: Theme.colors.outlineVariant
                }
                T.MenuItem {
                    id: entry
                    visible: cell.modelData.divider !== true
                    readonly property bool actionable: (cell.modelData.subItems && cell.modelData.subItems.length > 0) || !!cell.modelData.onPressed
                    // A destructive entry (`destructive` true) is drawn in the error colour.
                    readonly property color ink: !actionable ? ColorExt.opacity(Theme.colors.onSurface, 30)
                                               : cell.modelData.destructive === true ? Theme.colors.error : Theme.colors.onSurface
                    readonly property bool choice: cell.modelData.checked !== undefined
                    readonly property bool markAtEnd: choice && cell.modelData.markAtEnd === true
                    readonly property bool chosenAtEnd: markAtEnd && !!cell.modelData.checked
                    readonly property bool hasSwitch: cell.modelData.switchValue !== undefined
                    objectName: "menuEntry_" + cell.modelData.label
                    enabled: actionable && visible
                    // Assistive technology reads the chosen entry as checked; the mark
                    // follows the entry, not the press, which closes the menu anyway.
                    checkable: choice || hasSwitch
                    checked: hasSwitch ? !!cell.modelData.switchValue : !!cell.modelData.checked
                    width: Math.max(root.minItemWidth, list.width) // qmllint disable unqualified
                    implicitWidth: Math.max(root.minItemWidth, entryRow.implicitWidth + root.itemPadding + 64 // qmllint disable unqualified
                                            + (trailingPart.implicitWidth > 0 ? trailingPart.implicitWidth + 16 : 0))
                    implicitHeight: entryRow.implicitHeight + 2 * root.itemPadding // qmllint disable unqualified
                    text: cell.modelData.label
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.MenuItem
                    Accessible.name: text
                    Accessible.ignored: !visible
                    Accessible.onPressAction: if (entry.enabled) entry.clicked()
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    Keys.onDownPressed: list.focusAt(cell.index + 1, 1) // qmllint disable unqualified
                    Keys.onTabPressed: list.focusAt(cell.index + 1, 1) // qmllint disable unqualified
                    Keys.onUpPressed: list.focusAt(cell.index - 1, -1) // qmllint disable unqualified
                    Keys.onBacktabPressed: list.focusAt(cell.index - 1, -1) // qmllint disable unqualified
                    onClicked: root.press(cell.modelData) // qmllint disable unqualified
                    background: Rectangle {
                        // The card's own colour shows through, with its rounded corners.
                        color: "transparent"
                        Rectangle {
                            anchors.fill: parent
                            color: Theme.colors.onSurface
                            opacity: entry.down ? 0.12 : (entry.hovered || entry.visualFocus) ? 0.08 : 0
                        }
                    }
                    // No style is in play, so making this at once instead of deferred costs nothing.
                    contentItem: Item { // qmllint disable deferred-property-id
                        Row {
                            id: entryRow
                            x: root.itemPadding - entry.leftPadding // qmllint disable unqualified
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 16
                            Icon {
                                readonly property bool mark: entry.choice && !entry.markAtEnd
                                objectName: "menuMark_" + cell.modelData.label
                                visible: mark || !!cell.modelData.icon
                                // An entry of a choice keeps the mark's place when unchecked,
                                // so the labels of the list line up.
                                opacity: !mark || cell.modelData.checked ? 1 : 0
                                name: mark ? "check" : (cell.modelData.icon || "")
                                size: 19
                                color: mark || entry.chosenAtEnd || cell.modelData.accent === true ? Theme.colors.primary : entry.ink
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            Text {
                                textFormat: Text.PlainText
                                text: entry.text
                                font.family: Theme.bodyMedium.family
                                font.pixelSize: root.fontSize // qmllint disable unqualified
                                font.bold: entry.chosenAtEnd
                                color: entry.chosenAtEnd ? Theme.colors.primary : entry.ink
                                anchors.verticalCenter: parent.verticalCenter
                            }
                        }
                        Row {
                            id: trailingPart
                            anchors.right: parent.right
                            anchors.rightMargin: root.itemPadding - entry.rightPadding // qmllint disable unqualified
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 8
                            SwitchTrack {
                                objectName: "menuSwitch_" + cell.modelData.label
                                visible: entry.hasSwitch
                                checked: !!cell.modelData.switchValue
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            Icon {
                                objectName: "menuEnd_" + cell.modelData.label
                                visible: entry.chosenAtEnd || !!cell.modelData.trailingIcon
                                name: entry.chosenAtEnd ? "check" : (cell.modelData.trailingIcon || "")
                                size: 19
                                color: entry.chosenAtEnd ? Theme.colors.primary : Theme.colors.onSurfaceVariant
                                anchors.verticalCenter: parent.verticalCenter
                            }
                        }
                    }
                }
                Rectangle {
                    visible: cell.index < root.items.length - 1 // qmllint disable unqualified
                    width: entry.width
                    height: 0
                    color: Theme.colors.outlineVariant
                }
            }
        }
    }

    // Qt 6.4's linter takes this component for unbound: its reads of outer ids are marked.
    secondComponent: Column {
        width: Math.max(root.minItemWidth, subList.implicitWidth) // qmllint disable unqualified
        function focusStart() {
            const sub = subList.item as AnimatedCrossSlide
            if (sub && sub.firstItem) sub.firstItem.focusStart()
        }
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
                onClicked: root.subMenuOpen = false // qmllint disable unqualified
            }
            KitText {
                anchors.verticalCenter: parent.verticalCenter
                text: root._subTitle // qmllint disable unqualified
                font: Theme.bodySmall
                color: ColorExt.opacity(Theme.colors.onSurfaceVariant, 80)
                wrapMode: Text.NoWrap
            }
        }
        Loader {
            id: subList
            active: root._subItems.length > 0 // qmllint disable unqualified
            source: "PopupMenuItems.qml"
            onLoaded: {
                item.items = Qt.binding(() => root._subItems)
                item.menu = root.menu
            }
        }
    }
}

import QtQuick
import QtQuick.Templates as T
import Qor.Kit

// A row of tabs that scrolls sideways when the tabs are wider than the row. The
// selected tab is scrolled into view whenever the selection or the width changes, on
// every key move and when it takes the focus.
// A press, Enter or Space on a tab selects it; Left and Right (mirrored right to
// left), Home and End move the selection and the focus. Only the selected tab is in
// the Tab order. `activated(index)` comes for each choice of the user.
FocusScope {
    id: row
    objectName: "tabRow"
    // Items: { label }, optionally icon.
    property var items: []
    property int currentIndex: 0
    readonly property int selectedIndex: FrameRules.clampTabIndex(currentIndex, items.length)
    readonly property alias flickable: flick
    // The room kept beside a tab scrolled into view, so that its neighbour shows.
    property real revealMargin: 48
    signal activated(int index)

    implicitWidth: 360
    implicitHeight: 48
    activeFocusOnTab: false
    Accessible.role: Accessible.PageTabList

    function select(index, byKeyboard) {
        const target = FrameRules.clampTabIndex(index, items.length)
        if (target < 0)
            return
        // The focus moves first: a tab that holds it cannot leave the Tab order.
        if (byKeyboard) {
            const tab = tabs.itemAt(target)
            if (tab)
                tab.forceActiveFocus(Qt.TabFocusReason)
        }
        if (target !== selectedIndex) {
            currentIndex = target
            activated(target)
        }
    }
    // A key move shows the selected tab even when it stays (at either end) and the
    // row was flicked away from it.
    function move(step) {
        select(ControlRules.moveTab(selectedIndex, items.length, step), true)
        Qt.callLater(reveal, false)
    }
    // Scrolls the selected tab into view; animated unless `now`.
    function reveal(now) {
        strip.forceLayout()
        const tab = tabs.itemAt(selectedIndex)
        if (!tab || flick.width <= 0)
            return
        const to = ControlRules.revealOffset(flick.contentX, flick.width, flick.contentWidth, tab.x, tab.width,
                                             revealMargin)
        scroll.stop()
        if (now || !visible) {
            flick.contentX = to
        } else if (to !== flick.contentX) {
            scroll.to = to
            scroll.start()
        }
    }
    // Qt.callLater is a method; Qt 6.4's linter reads its declaration as a property.
    onSelectedIndexChanged: Qt.callLater(reveal, false) // qmllint disable type
    onWidthChanged: Qt.callLater(reveal, true) // qmllint disable type
    onItemsChanged: Qt.callLater(reveal, true) // qmllint disable type
    Component.onCompleted: Qt.callLater(reveal, true) // qmllint disable type

    Keys.onLeftPressed: move(LayoutMirroring.enabled ? ControlRules.NextTab : ControlRules.PreviousTab)
    Keys.onRightPressed: move(LayoutMirroring.enabled ? ControlRules.PreviousTab : ControlRules.NextTab)
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Home) {
            move(ControlRules.FirstTab)
            event.accepted = true
        } else if (event.key === Qt.Key_End) {
            move(ControlRules.LastTab)
            event.accepted = true
        }
    }

    Flickable {
        id: flick
        objectName: "tabScroller"
        anchors.fill: parent
        contentWidth: strip.width
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        interactive: contentWidth > width

        NumberAnimation {
            id: scroll
            target: flick
            property: "contentX"
            duration: 200
            easing.type: Easing.OutCubic
        }

        Row {
            id: strip
            height: flick.height
            Repeater {
                id: tabs
                // Counts the delegates made, so that bindings to itemAt follow them.
                property int made: 0
                model: row.items
                Tab {}
                onItemAdded: made++
                onItemRemoved: made++
            }
        }

        Rectangle {
            id: indicator
            objectName: "tabRowIndicator"
            // itemAt gives an Item, and the tabs are its only items; Qt 6.4's linter asks for an
            // `as Tab`, which does not hold at run time for an inline component of this module.
            readonly property Tab tab: tabs.made >= 0 && tabs.count > 0 ? tabs.itemAt(row.selectedIndex) : null // qmllint disable type
            visible: tab !== null
            x: tab ? tab.x + tab.width / 2 - width / 2 : 0
            y: flick.height - height
            width: tab ? Math.max(24, tab.labelWidth) : 0
            height: 3
            radius: 1.5
            color: Theme.colors.primary
            Behavior on x { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
            Behavior on width { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.colors.surfaceVariant
    }

    // A tab button, so that assistive technology is told it is a tab.
    // Qt 6.4's linter takes this component for unbound: its reads of outer ids are marked.
    component Tab: T.TabButton {
        id: tab
        required property var modelData
        required property int index
        readonly property bool selected: index === row.selectedIndex // qmllint disable unqualified
        readonly property real labelWidth: content.implicitWidth
        readonly property color ink: selected ? Theme.colors.primary : Theme.colors.onSurfaceVariant
        objectName: "tab" + index
        text: modelData.label
        width: Math.max(72, content.implicitWidth + 32)
        height: strip.height // qmllint disable unqualified
        checkable: false
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        activeFocusOnTab: selected
        Accessible.role: Accessible.PageTab
        Accessible.name: text
        Accessible.selected: selected
        Accessible.selectable: true
        Accessible.ignored: !visible
        Accessible.onPressAction: row.select(index, false) // qmllint disable unqualified
        Keys.onReturnPressed: row.select(index, false) // qmllint disable unqualified
        Keys.onEnterPressed: row.select(index, false) // qmllint disable unqualified
        onClicked: row.select(index, false) // qmllint disable unqualified
        // Tabbing into the row shows the tab that takes the focus.
        onActiveFocusChanged: if (activeFocus && selected) Qt.callLater(row.reveal, false) // qmllint disable unqualified

        background: Rectangle {
            color: tab.down ? ColorExt.opacity(tab.ink, 15)
                 : (tab.hovered || tab.visualFocus) ? ColorExt.opacity(tab.ink, 10) : "transparent"
            border.width: tab.visualFocus ? 2 : 0
            border.color: Theme.colors.secondary
        }
        // No style is in play, so making this at once instead of deferred costs nothing.
        contentItem: Item { // qmllint disable deferred-property-id
            Row {
                id: content
                anchors.centerIn: parent
                spacing: Theme.gapS
                Icon {
                    visible: (tab.modelData.icon || "") !== ""
                    name: tab.modelData.icon || ""
                    size: 20
                    color: tab.ink
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    text: tab.text
                    font: Theme.titleSmall
                    color: tab.ink
                    anchors.verticalCenter: parent.verticalCenter
                    Accessible.ignored: true
                }
            }
        }
    }
}

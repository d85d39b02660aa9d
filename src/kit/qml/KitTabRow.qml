import QtQuick
import Qor.Kit

// A row of tabs that scrolls sideways when the tabs are wider than the row. Only the
// tabs in view (and a few beside them) exist, so a row of hundreds of tabs costs what
// a screenful does. The selected tab is scrolled into view whenever the selection or
// the width changes, on every key move and when it takes the focus.
// A press, Enter or Space on a tab selects it; Left and Right (mirrored right to
// left), Home and End move the selection and the focus. Only the selected tab is in
// the Tab order; while it is scrolled away and not made, the row stands in for it and
// hands the focus over as it shows it. `activated(index)` comes for each choice of
// the user; an owner that binds `currentIndex` moves it there, and the binding stays,
// so the row keeps following the owner afterwards (a page swiped, the tabs made again).
// Labels are emoji-aware. A plain row has no divider under it and no hover or press
// tint on its tabs (the keyboard focus still shows).
FocusScope {
    id: row
    objectName: "tabRow"
    // Items: { label }, optionally icon.
    property var items: []
    property int currentIndex: 0
    readonly property int selectedIndex: FrameRules.clampTabIndex(currentIndex, items.length)
    readonly property alias flickable: strip
    // The room kept beside a tab scrolled into view, so that its neighbour shows.
    property real revealMargin: 48
    property bool plain: false
    // The selected tab while it is made and in the row: set as the selection moves, and
    // by the tab itself as it comes into the row or leaves it.
    property Tab selectedTab: null
    signal activated(int index)

    implicitWidth: 360
    implicitHeight: 48
    // While it holds the focus itself it stays in the Tab order, until the tab has it.
    activeFocusOnTab: (selectedTab === null && items.length > 0) || Window.activeFocusItem === row
    Accessible.role: Accessible.PageTabList

    // The tab at index, made and scrolled to (at once) when it is not.
    function tabAt(index) {
        let tab = strip.itemAtIndex(index)
        if (!tab && index >= 0 && index < strip.count) {
            strip.positionViewAtIndex(index, ListView.Contain)
            tab = strip.itemAtIndex(index)
        }
        return tab
    }
    function select(index, byKeyboard) {
        const target = FrameRules.clampTabIndex(index, items.length)
        if (target < 0)
            return
        // The focus moves first: a tab that holds it cannot leave the Tab order.
        if (byKeyboard) {
            const tab = tabAt(target)
            if (tab)
                tab.forceActiveFocus(Qt.TabFocusReason)
        }
        if (target !== selectedIndex) {
            activated(target)
            // An owner that does not follow the choice leaves the row to keep it itself;
            // one that does keeps its binding.
            if (FrameRules.clampTabIndex(currentIndex, items.length) !== target)
                currentIndex = target
        }
    }
    // A key move shows the selected tab even when it stays (at either end) and the
    // row was flicked away from it.
    function move(step) {
        select(ControlRules.moveTab(selectedIndex, items.length, step), true)
        Qt.callLater(reveal, false)
    }
    // Scrolls the selected tab into view; animated unless `now` or the tab was not made.
    function reveal(now) {
        strip.forceLayout()
        if (strip.width <= 0)
            return
        const made = strip.itemAtIndex(selectedIndex) !== null
        const tab = tabAt(selectedIndex)
        if (!tab)
            return
        // The list places its items from its origin, which moves as tabs of other widths
        // than those measured so far are made.
        const origin = strip.originX
        const to = origin + ControlRules.revealOffset(strip.contentX - origin, strip.width, strip.contentWidth,
                                                      tab.x - origin, tab.width, revealMargin)
        scroll.stop()
        if (now || !made || !visible) {
            strip.contentX = to
        } else if (to !== strip.contentX) {
            scroll.to = to
            scroll.start()
        }
    }
    // The selected tab is made now, so that it is there for whoever looks for it next.
    // Qt.callLater is a method; Qt 6.4's linter reads its declaration as a property.
    onSelectedIndexChanged: {
        selectedTab = strip.width > 0 ? tabAt(selectedIndex) : strip.itemAtIndex(selectedIndex)
        Qt.callLater(reveal, false) // qmllint disable type
    }
    onWidthChanged: Qt.callLater(reveal, true) // qmllint disable type
    onItemsChanged: Qt.callLater(reveal, true) // qmllint disable type
    Component.onCompleted: Qt.callLater(reveal, true) // qmllint disable type
    // Tab reached the row itself: the selected tab was not made. It is shown and takes
    // the focus.
    onActiveFocusChanged: {
        if (activeFocus && Window.activeFocusItem === row) {
            reveal(true)
            if (selectedTab)
                selectedTab.forceActiveFocus(Qt.TabFocusReason)
        }
    }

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

    ListView {
        id: strip
        objectName: "tabScroller"
        anchors.fill: parent
        orientation: ListView.Horizontal
        model: row.items
        reuseItems: true
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        interactive: contentWidth > width
        // The row's keys are its own; the list moves nothing on a key.
        keyNavigationEnabled: false
        highlightFollowsCurrentItem: false
        delegate: Tab {}

        NumberAnimation {
            id: scroll
            target: strip
            property: "contentX"
            duration: 200
            easing.type: Easing.OutCubic
        }

        Rectangle {
            id: indicator
            objectName: "tabRowIndicator"
            readonly property Tab tab: row.selectedTab
            // A tab that comes into the row selected (the row opening on it, or scrolled
            // back to it) shows its mark at once; a move between two tabs is animated.
            property bool moves: false
            onTabChanged: {
                if (!tab)
                    moves = false
                else if (!moves)
                    Qt.callLater(() => { moves = indicator.tab !== null }) // qmllint disable type
            }
            visible: tab !== null
            z: 2
            x: tab ? tab.x + tab.width / 2 - width / 2 : 0
            y: strip.height - height
            width: tab ? Math.max(24, tab.labelWidth) : 0
            height: 3
            radius: 1.5
            color: Theme.colors.primary
            Behavior on x { enabled: indicator.moves; NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
            Behavior on width { enabled: indicator.moves; NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
        }
    }

    Rectangle {
        visible: !row.plain
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.colors.surfaceVariant
    }

    // A tab drawn by one item (its label, icon, tint and focus ring); screen readers are
    // told it is a tab.
    // Qt 6.4's linter takes this component for unbound: its reads of outer ids are marked.
    component Tab: KitTab {
        id: tab
        required property var modelData
        required property int index
        // Out of the row while the list keeps it for reuse.
        property bool inRow: true
        objectName: inRow ? "tab" + index : ""
        text: modelData.label
        icon: modelData.icon || ""
        selected: index === row.selectedIndex // qmllint disable unqualified
        plain: row.plain // qmllint disable unqualified
        height: strip.height // qmllint disable unqualified
        activeFocusOnTab: selected && inRow
        Accessible.role: Accessible.PageTab
        Accessible.name: text
        Accessible.selected: selected
        Accessible.selectable: true
        Accessible.ignored: !visible || !inRow
        Accessible.onPressAction: row.select(index, false) // qmllint disable unqualified
        onClicked: row.select(index, false) // qmllint disable unqualified
        // Tabbing into the row shows the tab that takes the focus.
        onActiveFocusChanged: if (activeFocus && selected) Qt.callLater(row.reveal, false) // qmllint disable unqualified

        // The row knows its selected tab while it is made (for the indicator, and to leave
        // the Tab order to it): the row sets it when the selection moves, the tab as it
        // comes into the row or leaves it.
        function tell() {
            if (selected && inRow)
                row.selectedTab = tab // qmllint disable unqualified
            else if (row.selectedTab === tab) // qmllint disable unqualified
                row.selectedTab = null // qmllint disable unqualified
        }
        Component.onCompleted: tell()
        Component.onDestruction: if (row.selectedTab === tab) row.selectedTab = null // qmllint disable unqualified
        ListView.onReused: { inRow = true; tell() }
        ListView.onPooled: {
            // A tab scrolled away with the focus leaves it to the row, whose keys still work.
            if (activeFocus) {
                focus = false
                row.forceActiveFocus() // qmllint disable unqualified
            }
            inRow = false
            tell()
        }
    }
}

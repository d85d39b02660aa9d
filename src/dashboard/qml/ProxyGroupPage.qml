import QtQuick
import Qor.Kit
import Qor.Dashboard

// One group's grid of proxy cards. Its scroll offset is kept by the tab model per
// profile and group; a scroll request for its group shows the selected member's row.
KitGrid {
    id: grid
    objectName: "proxyGrid_" + (groupModel ? groupModel.groupName : "")
    required property ProxiesTabModel tabModel
    required property ProxyGroupModel groupModel
    readonly property int wanted: tabModel ? tabModel.columns : 1

    title: groupModel ? groupModel.title : ""
    model: groupModel
    minCellWidth: 1
    // A card holds its delay chip, which Tab reaches after the card in every column.
    tabEachCell: true
    maxColumns: wanted
    // 14 on the left and right, 8 above and 16 below the cards: the last row's gap of
    // 10 counts into the bottom.
    leftMargin: 14
    rightMargin: 4
    topMargin: 8
    bottomMargin: 6
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    cellWidth: Math.floor((width - 18) / Math.max(1, wanted))
    cellHeight: tabModel ? tabModel.cellHeight + 10 : 80
    readonly property real maxOffset: Math.max(0, contentHeight + topMargin + bottomMargin - height)

    function jumpIfReady() {
        if (maxOffset <= 0) return
        contentY = -topMargin + tabModel.selectedOffset(groupModel.groupName, maxOffset)
    }
    function scrollToSelected() {
        jumpIfReady()
        jumpLater.restart()
    }
    // Once more after the next frame; the timer goes with the page.
    Timer {
        id: jumpLater
        interval: 0
        onTriggered: grid.jumpIfReady()
    }

    Component.onCompleted: {
        const saved = tabModel ? tabModel.savedOffset(groupModel.groupName) : 0
        if (saved > 0) contentY = -topMargin + saved
    }
    onContentYChanged: if (tabModel && groupModel && moving) tabModel.saveOffset(groupModel.groupName, contentY + topMargin)
    onMovementEnded: tabModel.saveOffset(groupModel.groupName, contentY + topMargin)

    Connections {
        target: grid.tabModel
        function onScrollRequested(name) {
            if (name === grid.groupModel.groupName) grid.scrollToSelected()
        }
    }

    onActivated: (index) => groupModel.press(index)

    // Each cell is its card; the gap of 10 lies on its right and below it.
    delegate: ProxyCard {
        id: cell
        required property int index
        required name
        required selected
        required check
        required fixedMark
        required chipKind
        required chipText
        width: grid.cellWidth - 10 // qmllint disable unqualified
        height: grid.cellHeight - 10 // qmllint disable unqualified
        onChosen: grid.groupModel.press(cell.index) // qmllint disable unqualified
        onChipPressed: grid.groupModel.testDelay(cell.index) // qmllint disable unqualified
    }
}

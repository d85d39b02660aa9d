import QtQuick
import Qor.Kit
import QtQuick.Templates as T

// A virtualised grid of equal cells for long collections (hundreds of cards): only
// the cells on screen, and a row beyond, exist as delegates. The columns follow the
// width (as many as fit `minCellWidth`, at most `maxColumns` when set); the caller
// gives `cellHeight`, and its delegate fills `GridView.view.cellWidth` x `cellHeight`
// with the card inset by the spacing it wants: a FocusScope around a card that has
// `focus: true`, so that the focus the grid gives the cell reaches the card.
//
// Keys (KitGridRules through RowKeyNavigation): the arrows move the current cell
// within the grid and pass on at its edges; Tab and Shift+Tab go to the first cell
// of the next or previous row (with `tabEachCell`, to the next or previous cell and
// through the controls each cell holds) and leave the grid past the last or first;
// Tab from outside comes in on the current cell. The current cell is kept on screen, also
// when the width changes the columns. Enter or Space on a cell that does not take
// them itself gives `activated(index)`.
GridView {
    id: grid
    property string title
    property real minCellWidth: 160
    property int maxColumns: 0
    property bool hiddenBar: false
    // Tab goes through every cell and into the controls it holds, not by rows.
    property bool tabEachCell: false
    readonly property int columns: KitGridRules.columns(width, minCellWidth, maxColumns)
    signal activated(int index)

    cellWidth: KitGridRules.cellWidth(width, columns)
    cellHeight: 120
    cacheBuffer: cellHeight
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    keyNavigationEnabled: false
    activeFocusOnTab: count > 0
    Accessible.role: Accessible.List
    Accessible.name: title
    Accessible.onPressAction: if (currentIndex >= 0 && currentIndex < count) activated(currentIndex)
    // The scroll bar shows only while the grid scrolls or the pointer is over it, so it
    // is made the first time either happens (never while it is hidden for good): a grid
    // opened and left untouched has none.
    property T.ScrollBar _bar: null
    T.ScrollBar.vertical: _bar
    function _makeBar() {
        if (!_bar && !hiddenBar)
            _bar = barComponent.createObject(grid, {
                policy: Qt.binding(() => grid.hiddenBar ? T.ScrollBar.AlwaysOff : T.ScrollBar.AsNeeded)
            })
    }
    Component {
        id: barComponent
        CommonScrollBar {}
    }
    onMovementStarted: _makeBar()
    HoverHandler {
        onHoveredChanged: if (hovered) grid._makeBar()
    }

    RowKeyNavigation {
        view: grid
        columns: grid.columns
        tabByCell: grid.tabEachCell
    }
    function _activate(event) {
        if (currentIndex < 0 || currentIndex >= count) return
        event.accepted = true
        activated(currentIndex)
    }
    Keys.onReturnPressed: (event) => _activate(event)
    Keys.onEnterPressed: (event) => _activate(event)
    Keys.onSpacePressed: (event) => _activate(event)

    function _keepCurrent() {
        if (currentIndex >= 0) positionViewAtIndex(currentIndex, GridView.Contain)
    }
    // After the change has been laid out; a timer of the grid's own goes with the grid,
    // where a call queued with Qt.callLater would still run on a grid already gone.
    Timer {
        id: keepCurrentLater
        interval: 0
        onTriggered: grid._keepCurrent()
    }
    onColumnsChanged: keepCurrentLater.restart()
    function _clamp() {
        if (moving) return
        const minY = originY - topMargin
        const maxY = Math.max(minY, originY + contentHeight + bottomMargin - height)
        const y = ScrollRules.clampToExtent(contentY, minY, maxY)
        if (y !== contentY) contentY = y
    }
    onContentHeightChanged: _clamp()
    onHeightChanged: _clamp()
}

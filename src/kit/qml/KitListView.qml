import QtQuick
import Qor.Kit
import QtQuick.Templates as T

// A list with the application's scrolling: drags with every pointer, the mouse too;
// a vertical list shows the scroll bar unless `hiddenBar`; no overscroll, and a
// position left beyond the content's end (the content shrank) goes to the end at once.
//
// `tabByRow`: the list is one stop of the Tab chain that Tab walks row by row. Tab
// and Shift+Tab make the next or previous row current (created and scrolled into
// view when off screen) and focus it; past the last or first row focus leaves for
// the item after or before the list; Tab from outside comes in on the current row.
// Up and Down move the same way and pass on at the ends. Rows show their focus when
// they hold it (the current row gets it with the list).
ListView {
    id: view
    property bool hiddenBar: false
    property bool tabByRow: false
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    activeFocusOnTab: tabByRow && count > 0
    keyNavigationEnabled: interactive && !(tabByRow && orientation === ListView.Vertical)
    T.ScrollBar.vertical: CommonScrollBar {
        policy: view.orientation === ListView.Vertical && !view.hiddenBar ? T.ScrollBar.AsNeeded : T.ScrollBar.AlwaysOff
    }
    // A row to hold focus as soon as there are rows (a reset model leaves none current).
    onCountChanged: if (tabByRow && currentIndex < 0 && count > 0) currentIndex = 0
    RowKeyNavigation {
        view: view
        enabled: view.tabByRow
        columns: 1
        arrows: view.orientation === ListView.Vertical
    }
    function _clamp() {
        if (moving || orientation !== ListView.Vertical) return
        const minY = originY - topMargin
        const maxY = Math.max(minY, originY + contentHeight + bottomMargin - height)
        const y = ScrollRules.clampToExtent(contentY, minY, maxY)
        if (y !== contentY) contentY = y
    }
    onContentHeightChanged: _clamp()
    onHeightChanged: _clamp()
}

import QtQuick
import Qor.Kit
import QtQuick.Templates as T

// A list with the application's scrolling: drags with every pointer, the mouse too;
// a vertical list shows the scroll bar unless `hiddenBar`; no overscroll, and a
// position left beyond the content's end (the content shrank) goes to the end at once.
ListView {
    id: view
    property bool hiddenBar: false
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    T.ScrollBar.vertical: CommonScrollBar {
        policy: view.orientation === ListView.Vertical && !view.hiddenBar ? T.ScrollBar.AsNeeded : T.ScrollBar.AlwaysOff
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

import QtQuick
import Qor.Kit
import QtQuick.Templates as T

// A scrolling area with the application's scrolling (see KitListView).
Flickable {
    id: view
    property bool hiddenBar: false
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    T.ScrollBar.vertical: CommonScrollBar {
        policy: view.hiddenBar ? T.ScrollBar.AlwaysOff : T.ScrollBar.AsNeeded
    }
    function _clamp() {
        if (moving) return
        const maxY = Math.max(0, contentHeight + bottomMargin - height)
        const y = ScrollRules.clampToExtent(contentY, -topMargin, maxY)
        if (y !== contentY) contentY = y
    }
    onContentHeightChanged: _clamp()
    onHeightChanged: _clamp()
}

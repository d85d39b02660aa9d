import QtQuick
import Qor.Kit
import QtQuick.Templates as T

// A scrolling area with the application's scrolling (see KitListView). With
// `keepFocusVisible`, an item inside that takes focus is scrolled into view whole,
// `revealMargin` clear of the edges (ScrollRules.revealY), moving there over
// `revealDuration` ms; KitPage turns it on.
Flickable {
    id: view
    property bool hiddenBar: false
    property bool keepFocusVisible: false
    property real revealMargin: Theme.gapL
    property int revealDuration: 150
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

    // Scrolls so that `item` (inside the content) shows whole.
    function reveal(item) {
        let p = item
        while (p && p !== contentItem) p = p.parent
        if (!p || item === contentItem || moving) return
        const r = item.mapToItem(contentItem, 0, 0, item.width, item.height)
        const minY = originY - topMargin
        const maxY = Math.max(minY, originY + contentHeight + bottomMargin - height)
        const y = ScrollRules.revealY(revealMove.running ? revealMove.to : contentY, height, r.y, r.y + r.height,
                                      revealMargin, minY, maxY)
        if (Math.abs(y - contentY) < 0.5) return
        revealMove.to = y
        revealMove.restart()
    }
    Connections {
        target: view.Window.window
        enabled: view.keepFocusVisible
        function onActiveFocusItemChanged() { view.reveal(view.Window.activeFocusItem) }
    }
    NumberAnimation {
        id: revealMove
        target: view
        property: "contentY"
        duration: view.revealDuration
        easing.type: Easing.OutCubic
    }
}

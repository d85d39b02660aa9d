import QtQuick
import Qor.Kit

// Keeps a growing list at its end while `enable` is on: a changed list moves to the
// end after the next frame (200 ms, ease-out); turning `enable` on moves there even
// when the list did not change, and user scrolls during that move do not cancel
// following. A user's own scroll otherwise reports cancelToEnd.
Item {
    id: root
    property Flickable controller
    property var dataSource: []
    property bool enable: false
    signal cancelToEnd()

    property bool fastMove: false
    readonly property bool moving: toEnd.running || _pending
    property var _previous: []
    property bool _previousEnable: false
    property bool _ready: false
    property bool _pending: false
    property bool _fast: false

    Component.onCompleted: {
        _previous = dataSource
        _previousEnable = enable
        _ready = true
    }
    onEnableChanged: _configurationChanged()
    onDataSourceChanged: _configurationChanged()

    function _configurationChanged() {
        if (!_ready) return
        const move = ScrollRules.endMove(_previousEnable, enable, _previous, dataSource)
        _previous = dataSource
        _previousEnable = enable
        if (move === ScrollRules.FastToEnd) {
            fastMove = true
            _tryToEnd(true)
        } else if (move === ScrollRules.TryToEnd) {
            _tryToEnd(false)
        }
    }
    function _tryToEnd(fast) {
        _fast = _fast || fast
        _pending = true
        if (root.Window.window) root.Window.window.update()
        else Qt.callLater(_afterFrame)
    }
    function _maxExtent() {
        const c = controller
        return Math.max(c.originY - c.topMargin, c.originY + c.contentHeight + c.bottomMargin - c.height)
    }
    function _afterFrame() {
        if (!_pending) return
        _pending = false
        if (controller && controller.contentY !== _maxExtent()) {
            toEnd.to = _maxExtent()
            toEnd.restart()
        } else {
            _done()
        }
    }
    function _done() {
        if (_fast) {
            _fast = false
            fastMove = false
        }
    }

    Connections {
        target: root.Window.window
        enabled: root._pending
        function onFrameSwapped() { root._afterFrame() }
    }
    Connections {
        target: root.controller
        function onMovementStarted() { if (!root.fastMove) root.cancelToEnd() }
        function onMovementEnded() { if (!root.fastMove) root.cancelToEnd() }
    }
    NumberAnimation {
        id: toEnd
        target: root.controller
        property: "contentY"
        duration: 200
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.0, 0.0, 0.58, 1.0, 1.0, 1.0]
        onStopped: if (!running) root._done()
    }
}

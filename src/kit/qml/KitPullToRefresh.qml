import QtQuick
import Qor.Kit
import Qor.L10n

// Pull to refresh over a Flickable or list (`target`; lay this item over it, e.g.
// `anchors.fill: list`). Pulling the content down past its top brings the kit's
// loading indicator in; letting go past `threshold` (PullRefreshState) gives
// `refresh()`. Bind `refreshing` to the refresh's run: the indicator stays while it
// runs and no second one starts. F5 and Ctrl+R, and the accessibility press action,
// refresh too. The target's content stays put at the top while pulled (it reports
// the pull as overshoot: DragOverBounds with StopAtBounds movement). The keys belong
// to the one refreshable view shown at a time: with two enabled at once they are
// ambiguous and neither refreshes.
Item {
    id: root
    property Flickable target
    property alias refreshing: pull.refreshing
    property alias threshold: pull.threshold
    readonly property alias progress: pull.progress
    readonly property alias armed: pull.armed
    signal refresh()

    Accessible.role: Accessible.Button
    Accessible.name: L10n.t.refresh
    Accessible.onPressAction: pull.request()

    function _adopt() {
        if (!target) return
        target.boundsBehavior = Flickable.DragOverBounds
        target.boundsMovement = Flickable.StopAtBounds
    }
    onTargetChanged: _adopt()
    Component.onCompleted: _adopt()

    PullRefreshState {
        id: pull
        distance: root.enabled && root.target ? -root.target.verticalOvershoot : 0
        dragging: root.enabled && root.target !== null && root.target.dragging
        onRefresh: root.refresh()
    }
    Shortcut {
        sequences: ["F5", "Ctrl+R"]
        enabled: root.enabled && root.visible && root.target !== null && root.target.visible
        onActivated: pull.request()
    }

    Rectangle {
        id: indicator
        objectName: "pullIndicator"
        readonly property real rest: Theme.gapL
        width: 40
        height: 40
        radius: 20
        anchors.horizontalCenter: parent.horizontalCenter
        y: pull.refreshing ? rest : -height + (rest + height) * pull.progress
        visible: pull.refreshing || pull.distance > 0
        opacity: pull.refreshing ? 1 : pull.progress
        color: Theme.colors.surfaceContainerHigh
        border.width: 1
        border.color: Theme.colors.outlineVariant
        Behavior on y { enabled: !root.target || !root.target.dragging; NumberAnimation { duration: 150 } }
        CommonCircleLoading {
            anchors.centerIn: parent
            width: 28
            height: 28
            rotation: pull.refreshing ? 0 : 270 * pull.progress
        }
    }
}

import QtQuick
import Qor.Kit

// A count ("99+" above 99) or, without a count, a dot, on the error colours. It is
// not read on its own: its owner adds `description` to its Accessible.description.
// Placed with `target` (the owner's icon, a parent or sibling of the badge) it sits
// over the target's top-right corner; without a target the owner places it.
Rectangle {
    id: badge
    objectName: "badge"
    property int count: 0
    property bool dot: false
    // The owner's words for what is counted or what the dot means (localised);
    // without them the description is the count.
    property string label
    property Item target: null

    readonly property int form: ControlRules.badgeForm(count, dot)
    readonly property bool shown: form !== ControlRules.NoBadge
    readonly property string text: ControlRules.badgeText(count)
    readonly property string description: ControlRules.badgeDescription(count, dot, label)
    readonly property bool _isCount: form === ControlRules.CountBadge

    visible: shown
    implicitWidth: _isCount ? Math.max(16, countText.implicitWidth + 8) : 6
    implicitHeight: _isCount ? 16 : 6
    width: implicitWidth
    height: implicitHeight
    radius: height / 2
    color: Theme.colors.error
    z: 1
    Accessible.ignored: true

    // A dot inside the target's corner; a count from the target's middle, over its
    // top edge.
    anchors.right: target && !_isCount ? target.right : undefined
    anchors.top: target && !_isCount ? target.top : undefined
    anchors.left: target && _isCount ? target.horizontalCenter : undefined
    anchors.leftMargin: 2
    anchors.bottom: target && _isCount ? target.verticalCenter : undefined
    anchors.bottomMargin: 2

    Text {
        id: countText
        anchors.centerIn: parent
        visible: badge._isCount
        text: badge.text
        font: Theme.labelSmall
        color: Theme.colors.onError
        Accessible.ignored: true
    }
}

import QtQuick
import Qor.Kit

// A count ("99+" above 99) or, without a count, a dot, on the error colours. It is
// not read on its own: its owner adds `description` to its Accessible.description.
// Placed with `target` (the owner's icon) it sits over the target's top-right
// corner; without a target the owner places it.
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

    // Where the target's top-left corner lies in the badge's parent: the target may be
    // the parent, a sibling, or any item above or beside them.
    function _origin() {
        if (!target || !parent || target === parent)
            return Qt.point(0, 0)
        if (target.parent === parent)
            return Qt.point(target.x, target.y)
        return parent.mapFromItem(target, 0, 0)
    }
    // Reading the target's geometry makes the place follow it.
    readonly property point _at: target ? (target.x, target.y, target.width, target.height, _origin()) : Qt.point(0, 0)
    // A dot inside the target's corner; a count from the target's middle, over its
    // top edge.
    x: !target ? 0 : _isCount ? _at.x + target.width / 2 + 2 : _at.x + target.width - width
    y: !target ? 0 : _isCount ? _at.y + target.height / 2 - 2 - height : _at.y

    Text {
        id: countText
        textFormat: Text.PlainText
        anchors.centerIn: parent
        visible: badge._isCount
        text: badge.text
        font: Theme.labelSmall
        color: Theme.colors.onError
        Accessible.ignored: true
    }
}

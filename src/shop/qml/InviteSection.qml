import QtQuick
import Qor.Kit

// The filled card's surface for content with controls of its own: a card that is no
// button (a CommonCard without an action is disabled, and so would be all it holds).
Rectangle {
    id: section
    default property alias content: holder.data
    property real padding: Theme.gapL
    readonly property var _rule: CardRules.background(true, false, true)
    implicitHeight: holder.childrenRect.height + 2 * padding
    radius: 14
    color: _rule.role === "" ? "transparent" : ColorExt.withAlpha(Theme.colors[_rule.role], _rule.alpha)
    Item {
        id: holder
        x: section.padding
        y: section.padding
        width: section.width - 2 * section.padding
        height: childrenRect.height
    }
}

import QtQuick
import QtQuick.Layouts
import Qor.Kit

// A card's header row: icon, one-line title (full text as tooltip when cut), actions.
Item {
    id: header
    property string label
    property string iconName
    default property alias actions: actionRow.data
    readonly property bool hasActions: actionRow.children.length > 0
    property real pad: Theme.mAp(16)
    property real bottomPad: pad
    implicitHeight: row.implicitHeight + _top + _bottom
    implicitWidth: row.implicitWidth + 2 * pad
    readonly property real _top: pad - (hasActions ? Theme.mAp(8) : 0)
    readonly property real _bottom: Math.max(0, bottomPad - (hasActions ? Theme.mAp(8) : 0))

    RowLayout {
        id: row
        anchors { fill: parent; leftMargin: header.pad; rightMargin: header.pad; topMargin: header._top; bottomMargin: header._bottom }
        spacing: 8
        Icon { name: header.iconName; color: Theme.colors.onSurfaceVariant; visible: header.iconName !== "" }
        TooltipText {
            Layout.fillWidth: true
            text: header.label
            font: Theme.titleSmall
            color: Theme.colors.onSurfaceVariant
        }
        Row {
            id: actionRow
            visible: header.hasActions
            Layout.preferredHeight: Theme.titleSmallHeight + Theme.ap(16)
        }
    }
}

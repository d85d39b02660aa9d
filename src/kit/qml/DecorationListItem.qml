import QtQuick
import QtQuick.Layouts
import QtQml.Models
import Qor.Kit

// A card-like row shaped by its place in its group: 0 first, 1 middle, 2 last,
// 3 alone. A decorator (the dragged copy) has no rounding and no divider.
CommonCard {
    id: row
    property string title
    property string subtitle
    property int position: 1
    property bool decorator: false
    property real minVerticalPadding: 14
    // The texts' look, for rows whose lines are code or names: the fonts, the
    // subtitle's colour and the title's line count (a cut text shows whole in a
    // tooltip while the pointer rests on it).
    property font titleFont: Theme.bodyLarge
    property font subtitleFont: Theme.bodyMedium
    property color subtitleColor: Theme.colors.onSurfaceVariant
    property int titleLines: 1
    default property alias trailing: trailingRow.data
    // Items laid under the row's content, over its whole area (a press area).
    property alias underlay: under.data
    readonly property var shape: CardRules.rowShape(position, isError)
    type: CommonCard.Filled
    radius: 0
    infoLabel: ""
    Accessible.name: title
    Accessible.description: subtitle
    // The row carries its title and subtitle; the dragged copy is a picture of a row,
    // not a second one, and a row without an action leaves only its texts.
    readonly property bool _inTree: visible && pressable && !decorator
    Accessible.ignored: !_inTree
    implicitHeight: Math.max(54, rowLayout.implicitHeight + 2 * minVerticalPadding)
    implicitWidth: 300
    scale: decorator ? 1.02 : 1
    Behavior on scale { NumberAnimation { duration: 150; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1] } }
    background: Item {
        clip: true
        // Rounded only on the corners its place asks for.
        Rectangle {
            anchors.fill: parent
            anchors.topMargin: row.decorator || row.shape.top > 0 ? 0 : -24
            anchors.bottomMargin: row.decorator || row.shape.bottom > 0 ? 0 : -24
            radius: row.decorator ? 0 : 24
            color: row.backgroundColor
            border.width: row.borderRule.role === "" ? 0 : 1
            border.color: row.borderColor
        }
        Rectangle {
            visible: row.shape.divider && !row.decorator
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; leftMargin: 14; rightMargin: 14 }
            height: 1
            color: Theme.colors.outlineVariant
        }
    }
    Item {
        id: under
        width: row.availableWidth
        height: Math.max(rowLayout.height, row.availableHeight)
        z: -1
    }
    RowLayout {
        id: rowLayout
        width: row.availableWidth
        height: Math.max(implicitHeight, row.availableHeight)
        anchors.leftMargin: 16
        x: 16
        spacing: 12
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 2
            KitText {
                id: titleText
                objectName: "rowTitle"
                Layout.fillWidth: true
                Accessible.ignored: !visible || row._inTree || row.decorator
                text: row.title
                font: row.titleFont
                color: Theme.colors.onSurface
                elide: Text.ElideRight
                wrapMode: row.titleLines > 1 ? Text.WrapAnywhere : Text.NoWrap
                maximumLineCount: row.titleLines
                HoverHandler { id: titleHover; enabled: !row.decorator }
                // Made only while a cut text is hovered: rows are many.
                Instantiator {
                    active: titleText.truncated && titleHover.hovered
                    KitToolTip { parent: titleText; visible: true; delay: 500; text: titleText.text } // qmllint disable unqualified
                }
            }
            KitText {
                id: subtitleText
                objectName: "rowSubtitle"
                Layout.fillWidth: true
                Accessible.ignored: !visible || row._inTree || row.decorator
                visible: row.subtitle !== ""
                text: row.subtitle
                font: row.subtitleFont
                color: row.subtitleColor
                elide: Text.ElideRight
                wrapMode: Text.NoWrap
                HoverHandler { id: subtitleHover; enabled: !row.decorator }
                // Made only while a cut text is hovered: rows are many.
                Instantiator {
                    active: subtitleText.truncated && subtitleHover.hovered
                    KitToolTip { parent: subtitleText; visible: true; delay: 500; text: subtitleText.text } // qmllint disable unqualified
                }
            }
        }
        Row { id: trailingRow; Layout.alignment: Qt.AlignVCenter; Layout.rightMargin: 32 }
    }
}

import QtQuick
import QtQuick.Layouts
import Qor.Kit

// The header of a list section: title, optional subtitle, actions at the end.
Item {
    id: h
    property string title
    property string subTitle
    property bool isFirst: false
    default property alias actions: actionRow.data
    readonly property real padLeft: Theme.mAp(16)
    readonly property real padTop: isFirst ? Theme.ap(8) : Theme.mAp(24)
    readonly property real padRight: Theme.mAp(8)
    readonly property real padBottom: Theme.mAp(8)
    implicitHeight: row.implicitHeight + padTop + padBottom
    Accessible.role: Accessible.Heading
    Accessible.name: title
    Accessible.ignored: !visible

    RowLayout {
        id: row
        anchors { fill: parent; leftMargin: h.padLeft; rightMargin: h.padRight; topMargin: h.padTop; bottomMargin: h.padBottom }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            KitText {
                Layout.fillWidth: true
                // The header's name.
                Accessible.ignored: true
                text: h.title
                font.family: Theme.labelLarge.family
                font.pixelSize: Theme.labelLarge.pixelSize
                font.weight: 600
                color: ColorExt.opacity(Theme.colors.onSurfaceVariant, 80)
            }
            KitText {
                Layout.fillWidth: true
                visible: h.subTitle !== ""
                text: h.subTitle
                font: Theme.bodySmall
                color: Theme.colors.outline
            }
        }
        Row {
            id: actionRow
            spacing: 8
            rightPadding: 8  // the spacer stays even without actions
        }
    }
}

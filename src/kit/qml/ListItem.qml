import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Qor.Kit

// One settings row: leading icon, title, subtitle, trailing part. `kind` "switch"
// shows a switch that a tap on the row also toggles; "radio" a radio at the start.
T.ItemDelegate {
    id: row
    property string title
    property string subtitle
    property string leadingIcon
    property string kind: ""
    property bool checkedValue: false
    property real minVerticalPadding: 12
    property real horizontalPadding: 16
    default property alias trailing: trailingRow.data
    signal toggled(bool value)

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    leftPadding: horizontalPadding
    rightPadding: horizontalPadding
    topPadding: minVerticalPadding
    bottomPadding: minVerticalPadding
    implicitWidth: 200
    implicitHeight: Math.max(56, layout.implicitHeight + topPadding + bottomPadding)
    Accessible.role: kind === "switch" ? Accessible.CheckBox : kind === "radio" ? Accessible.RadioButton : Accessible.Button
    Accessible.name: title
    Accessible.checked: checkedValue
    Accessible.checkable: kind !== ""
    Keys.onReturnPressed: clicked()
    Keys.onSpacePressed: clicked()
    onClicked: if (kind === "switch") toggled(!checkedValue)

    background: Rectangle { color: row.hovered || row.visualFocus ? ColorExt.opacity(Theme.colors.onSurface, 8) : "transparent" }
    contentItem: RowLayout {
        id: layout
        spacing: 16
        RadioButton {
            visible: row.kind === "radio"
            checked: row.checkedValue
            padding: 0
            onClicked: row.clicked()
            Accessible.name: row.title
        }
        Icon { visible: row.leadingIcon !== ""; name: row.leadingIcon; color: Theme.colors.onSurfaceVariant }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 2
            KitText { Layout.fillWidth: true; text: row.title; font: Theme.bodyLarge }
            KitText {
                Layout.fillWidth: true
                visible: row.subtitle !== ""
                text: row.subtitle
                font: Theme.bodyMedium
                color: Theme.colors.onSurfaceVariant
            }
        }
        Row { id: trailingRow; spacing: 8; Layout.alignment: Qt.AlignVCenter }
        Switch {
            visible: row.kind === "switch"
            checked: row.checkedValue
            onToggled: row.toggled(checked)
            Accessible.name: row.title
        }
    }
}

import QtQuick
import QtQuick.Layouts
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
    property real sidePadding: 16
    default property alias trailing: trailingRow.data
    signal switchToggled(bool value)

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    leftPadding: sidePadding
    rightPadding: sidePadding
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
    onClicked: if (kind === "switch") switchToggled(!checkedValue)

    background: Rectangle { color: row.hovered || row.visualFocus ? ColorExt.opacity(Theme.colors.onSurface, 8) : "transparent" }
    contentItem: RowLayout {
        id: layout
        spacing: 16
        T.RadioButton {
            id: radio
            visible: row.kind === "radio"
            checked: row.checkedValue
            implicitWidth: 24
            implicitHeight: 24
            onClicked: row.clicked()
            Accessible.role: Accessible.RadioButton
            Accessible.name: row.title
            indicator: Rectangle {
                anchors.centerIn: parent
                width: 20; height: 20; radius: 10
                color: "transparent"
                border.width: 2
                border.color: radio.checked ? Theme.colors.primary : Theme.colors.onSurfaceVariant
                Rectangle { anchors.centerIn: parent; width: 10; height: 10; radius: 5; visible: radio.checked; color: Theme.colors.primary }
            }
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
        T.Switch {
            id: toggle
            visible: row.kind === "switch"
            checked: row.checkedValue
            implicitWidth: 52
            implicitHeight: 32
            onToggled: row.switchToggled(checked)
            Accessible.role: Accessible.CheckBox
            Accessible.name: row.title
            indicator: Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: toggle.checked ? Theme.colors.primary : Theme.colors.surfaceContainerHighest
                border.width: toggle.checked ? 0 : 2
                border.color: Theme.colors.outline
                Rectangle {
                    readonly property real d: toggle.checked ? 24 : 16
                    width: d; height: d; radius: d / 2
                    anchors.verticalCenter: parent.verticalCenter
                    x: toggle.checked ? parent.width - d - 4 : 8
                    color: toggle.checked ? Theme.colors.onPrimary : Theme.colors.outline
                    Behavior on x { NumberAnimation { duration: 150 } }
                }
            }
        }
    }
}

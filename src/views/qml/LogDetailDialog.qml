import QtQuick
import QtQuick.Layouts
import Qor.Kit
import Qor.L10n

// One log entry in full: the level as a badge, the time, and the masked text in a
// monospace face that can be selected.
CommonDialog {
    id: dialog
    objectName: "logDetail"
    property string level
    property string payload
    property string dateTime
    property color levelColor
    property bool badgePlain: true
    readonly property color badgeTint: levelColor.a > 0 ? levelColor : Theme.colors.primary
    title: L10n.t.details(L10n.t.log)
    leftPadding: 20
    rightPadding: 20

    actions: [
        KitButton {
            objectName: "logDetailConfirm"
            kind: KitButton.Text
            text: L10n.t.confirm
            onClicked: KitRoute.close(dialog, true)
        }
    ]

    ColumnLayout {
        width: dialog.contentWidth - 40
        spacing: 16
        RowLayout {
            spacing: 12
            Rectangle {
                radius: 4
                color: ColorExt.opacity(dialog.badgeTint, 15)
                implicitWidth: badge.implicitWidth + 12
                implicitHeight: badge.implicitHeight + 4
                KitText {
                    id: badge
                    anchors.centerIn: parent
                    text: dialog.level.toUpperCase()
                    font.family: Theme.labelSmall.family
                    font.pixelSize: Theme.labelSmall.pixelSize
                    font.weight: Font.Bold
                    color: dialog.badgePlain ? Theme.colors.onSurface : dialog.levelColor
                }
            }
            KitText {
                text: dialog.dateTime
                font: Theme.bodySmall
                color: Theme.colors.onSurfaceVariant
            }
        }
        TextEdit {
            Layout.fillWidth: true
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.WrapAnywhere
            text: dialog.payload
            font.family: Theme.monoFamily
            font.pixelSize: Theme.bodyLarge.pixelSize
            color: Theme.colors.onSurface
            selectionColor: Theme.colors.primaryContainer
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}

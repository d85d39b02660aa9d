import QtQuick
import QtQuick.Layouts
import Qor.Kit
import Qor.L10n
import Qor.Views

// Picks a new seed colour on the wheel; the button below shows the colour's hex and
// the primary colour of the scheme it would give. Confirm closes with the colour.
CommonDialog {
    id: dialog
    objectName: "paletteDialog"
    property color color: "#1976D2"
    title: L10n.t.palette

    ThemeSettings { id: rules }

    actions: [
        KitButton {
            objectName: "paletteCancel"
            kind: KitButton.Text
            text: L10n.t.cancel
            onClicked: KitRoute.dismiss(dialog)
        },
        KitButton {
            objectName: "paletteConfirm"
            kind: KitButton.Text
            text: L10n.t.confirm
            onClicked: KitRoute.close(dialog, dialog.color)
        }
    ]

    ColumnLayout {
        width: dialog.contentWidth - 48
        spacing: 24
        ColorPalette {
            objectName: "paletteWheel"
            Layout.topMargin: 8
            Layout.alignment: Qt.AlignHCenter
            color: dialog.color
            onColorChanged: dialog.color = color
        }
        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: hexText.implicitWidth + 48
            implicitHeight: 40
            radius: 20
            color: rules.primaryOf(dialog.color, Theme.dark)
            KitText {
                id: hexText
                anchors.centerIn: parent
                text: rules.hex(dialog.color)
                font: Theme.labelLarge
                color: Theme.colors.onPrimary
            }
        }
    }
}

import QtQuick
import Qor.Kit
import "Routes.js" as Routes
import Qor.L10n

// A message with Cancel (closes with false, only when cancelable) and a confirm
// button (closes with true). The text is selectable and scrolls past 200 px.
CommonDialog {
    id: root
    objectName: "messageDialog"
    property string message
    property string confirmText: L10n.t.confirm
    property bool cancelable: true

    KitFlickable {
        width: Math.min(300, parent.width)
        height: Math.min(200, messageText.implicitHeight)
        contentHeight: messageText.implicitHeight
        contentWidth: width
        clip: true
        TextEdit {
            id: messageText
            objectName: "messageText"
            width: parent.width
            text: root.message
            readOnly: true
            selectByMouse: true
            wrapMode: Text.Wrap
            font: Theme.labelLarge
            color: Theme.colors.onSurface
            selectionColor: Theme.colors.primaryContainer
            Accessible.role: Accessible.StaticText
            Accessible.name: root.message
        }
    }

    actions: [
        KitButton {
            objectName: "cancelButton"
            kind: KitButton.Text
            visible: root.cancelable
            text: L10n.t.cancel
            onClicked: Routes.close(root, false)
        },
        KitButton {
            objectName: "confirmButton"
            kind: KitButton.Text
            text: root.confirmText
            onClicked: Routes.close(root, true)
        }
    ]
}

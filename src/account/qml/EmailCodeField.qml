import QtQuick
import Qor.Kit
import Qor.L10n

// The e-mail code field with its send button, which shows the seconds left while
// a new code is blocked.
Row {
    id: root
    property alias text: field.text
    property string error
    property string buttonText
    property bool buttonEnabled: true
    signal send()
    signal accepted()
    spacing: Theme.gapS

    AuthFormField {
        id: field
        objectName: root.objectName + "Input"
        width: root.width - button.width - root.spacing
        label: L10n.t.emailVerificationCode
        hint: L10n.t.pleaseInputEmailCode
        error: root.error
        onAccepted: root.accepted()
    }
    KitButton {
        id: button
        objectName: root.objectName + "Send"
        y: field.error.length > 0 ? field.height - height - Theme.bodySmallHeight - Theme.gapXs : field.height - height - 4
        kind: KitButton.Outlined
        text: root.buttonText
        enabled: root.buttonEnabled
        onClicked: root.send()
    }
}

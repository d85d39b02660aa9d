import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Account

// Route "/change_password": the current password and the new one twice. The fields
// are checked when the user submits; a change the panel accepts signs the user out.
CommonScaffold {
    id: page
    objectName: "changePasswordPage"
    property ChangePasswordForm form: ChangePasswordForm {}
    title: L10n.t.changePassword

    Component.onCompleted: form.open()
    Component.onDestruction: form.close()

    KitPage {
        id: content
        anchors.fill: parent
        title: L10n.t.changePassword
        Column {
            width: Math.min(parent.width, 480)
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: Theme.gapL
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 72
                height: 72
                radius: 36
                color: Theme.colors.primaryContainer
                Icon { anchors.centerIn: parent; name: "lock_reset"; size: 36; color: Theme.colors.onPrimaryContainer }
            }
            KitText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: L10n.t.changePassword
                font: Theme.headlineSmall
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            KitText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: L10n.t.pleaseInputCurrentAndNewPassword
                font: Theme.bodyMedium
                color: Theme.colors.onSurfaceVariant
                wrapMode: Text.Wrap
            }
            AuthPasswordField {
                id: currentField
                objectName: "changeCurrent"
                width: parent.width
                eyeTellsState: true
                label: L10n.t.currentPassword
                hint: L10n.t.pleaseInputCurrentPassword
                error: page.form.currentError
                text: page.form.currentPassword
                onTextChanged: page.form.currentPassword = text
                onAccepted: newField.forceActiveFocus()
            }
            AuthPasswordField {
                id: newField
                objectName: "changeNew"
                width: parent.width
                eyeTellsState: true
                label: L10n.t.newPassword
                hint: L10n.t.pleaseInputNewPassword
                error: page.form.newError
                text: page.form.newPassword
                onTextChanged: page.form.newPassword = text
                onAccepted: confirmField.forceActiveFocus()
            }
            AuthPasswordField {
                id: confirmField
                objectName: "changeConfirm"
                width: parent.width
                eyeTellsState: true
                label: L10n.t.confirmNewPassword
                hint: L10n.t.inputNewPasswordAgain
                error: page.form.confirmError
                text: page.form.confirmPassword
                onTextChanged: page.form.confirmPassword = text
                onAccepted: page.form.submit()
            }
            AuthSubmitButton {
                objectName: "changeSubmit"
                width: parent.width
                enabled: !page.form.busy
                busy: page.form.busy
                label: L10n.t.confirmModify
                idleIcon: "lock_reset"
                onClicked: page.form.submit()
            }
        }
    }
}

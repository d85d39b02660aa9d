import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Account

// Route "/reset_password": the address, the mailed code and a new password.
AuthScaffold {
    id: page
    objectName: "resetPasswordPage"
    property ResetForm form: ResetForm {}
    title: L10n.t.retrievePassword
    subtitle: L10n.t.resetPasswordDesc
    paneIcon: "lock_reset"
    paneTitle: L10n.t.retrievePassword
    brandIcon: "lock_reset"
    showBrand: false

    Component.onCompleted: { form.open(); page.focusFirstField() }
    Component.onDestruction: form.close()
    // Wide layouts start in the first field, once the page has its size.
    property bool _focusPlaced: false
    function focusFirstField() {
        if (_focusPlaced || width <= 0) return
        _focusPlaced = true
        if (!narrow) emailField.forceActiveFocus()
    }
    onWidthChanged: focusFirstField()
    Keys.onEscapePressed: form.back()

    AuthFormErrorBanner {
        objectName: "resetError"
        visible: page.form.hasError
        width: parent.width
        message: page.form.errorText
    }
    AuthFormField {
        id: emailField
        objectName: "resetEmail"
        width: parent.width
        label: L10n.t.email
        hint: L10n.t.pleaseInputEmail
        inputHints: Qt.ImhEmailCharactersOnly
        error: page.form.emailError
        text: page.form.email
        onTextChanged: page.form.email = text
    }
    EmailCodeField {
        objectName: "resetEmailCode"
        width: parent.width
        error: page.form.emailCodeError
        buttonText: page.form.sendButtonText
        buttonEnabled: page.form.sendButtonEnabled
        text: page.form.emailCode
        onTextChanged: page.form.emailCode = text
        onSend: page.form.sendEmailCode()
    }
    AuthPasswordField {
        objectName: "resetNewPassword"
        width: parent.width
        label: L10n.t.newPassword
        hint: L10n.t.pleaseInputNewPassword
        error: page.form.passwordError
        text: page.form.newPassword
        onTextChanged: page.form.newPassword = text
        onAccepted: page.form.submit()
    }
    AuthSubmitButton {
        objectName: "resetButton"
        width: parent.width
        enabled: !page.form.busy
        busy: page.form.busy
        label: L10n.t.resetPassword
        idleIcon: "lock_reset"
        onClicked: page.form.submit()
    }
    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        KitText {
            anchors.verticalCenter: parent.verticalCenter
            text: L10n.t.rememberPassword
            color: Theme.colors.onSurfaceVariant
            wrapMode: Text.NoWrap
        }
        KitButton {
            objectName: "resetBackToLogin"
            kind: KitButton.Text
            text: L10n.t.backToLogin
            onClicked: page.form.back()
        }
    }

    overlay: AuthBackButton {
        ink: page.narrow ? page.brandInk : "white"
        onBack: page.form.back()
    }
}

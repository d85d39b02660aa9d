import QtQuick
import QtQuick.Layouts
import Qor.Kit
import Qor.L10n
import Qor.Account

// Route "/login": e-mail and password, links to registration and reset, and the
// configuration loading with its retry row.
AuthScaffold {
    id: page
    objectName: "loginPage"
    property LoginForm form: LoginForm {}
    title: L10n.t.login
    subtitle: L10n.t.welcomeBackPleaseLoginYourAccount
    brandSubtitle: L10n.t.joinUs
    paneIcon: "security"

    Component.onCompleted: {
        form.open()
        page.focusFirstField()
    }
    Component.onDestruction: form.close()
    // Wide layouts start in the first field, once the page has its size.
    property bool _focusPlaced: false
    function focusFirstField() {
        if (_focusPlaced || width <= 0) return
        _focusPlaced = true
        if (!narrow) emailField.forceActiveFocus()
    }
    onWidthChanged: focusFirstField()
    Connections {
        target: page.form
        function onTurnstileRequested(siteKey) { challenge.ask(siteKey) }
    }
    TurnstileDialog {
        id: challenge
        onFinished: function(token) { page.form.finishTurnstile(token) }
    }

    AuthFormErrorBanner {
        objectName: "loginError"
        visible: page.form.hasError
        width: parent.width
        message: page.form.errorText
        iconName: page.form.errorIcon
        hostDetail: page.form.hostDetail
    }
    AuthFormField {
        id: emailField
        objectName: "loginEmail"
        width: parent.width
        label: L10n.t.email
        hint: L10n.t.pleaseInputYourEmail
        inputHints: Qt.ImhEmailCharactersOnly
        error: page.form.emailError
        text: page.form.email
        onTextChanged: page.form.email = text
        onAccepted: passwordField.forceActiveFocus()
    }
    AuthPasswordField {
        id: passwordField
        objectName: "loginPassword"
        width: parent.width
        error: page.form.passwordError
        text: page.form.password
        onTextChanged: page.form.password = text
        onAccepted: page.form.login()
    }
    // Signing in shows the ring alone; loading the configuration the ring beside its words.
    AuthSubmitButton {
        objectName: "loginButton"
        width: parent.width
        enabled: !page.form.busy && !page.form.showConfigLoadingButton
        busy: page.form.busy || page.form.showConfigLoadingButton
        ringOnly: page.form.busy
        label: page.form.showConfigLoadingButton && !page.form.busy ? L10n.t.loadingConfig : L10n.t.login
        idleIcon: "login"
        Accessible.name: L10n.t.login
        onClicked: page.form.login()
    }
    RowLayout {
        width: parent.width
        KitButton {
            objectName: "toRegister"
            kind: KitButton.Text
            iconName: "person_add"
            text: L10n.t.registerAccount
            onClicked: page.form.toRegister()
        }
        Item { Layout.fillWidth: true }
        KitButton {
            objectName: "toReset"
            kind: KitButton.Text
            iconName: "help"
            text: L10n.t.forgotPassword
            onClicked: page.form.toResetPassword()
        }
    }

    overlay: [
        LoginPageToolbar {
            x: Theme.gapL
            y: Theme.gapL
            desktop: !page.narrow
            ink: page.narrow ? page.brandInk : "white"
        },
        Row {
            objectName: "retryRow"
            visible: page.form.showRetryRow
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: Theme.gapL
            spacing: Theme.gapS
            layer.enabled: true
            Rectangle {
                objectName: "countdownChip"
                visible: page.form.autoRetryActive && page.form.countdown >= 0
                height: 40
                width: chipText.implicitWidth + 2 * Theme.gapM
                radius: 20
                color: Theme.colors.primary
                KitText {
                    id: chipText
                    anchors.centerIn: parent
                    text: page.form.countdownText
                    color: Theme.colors.onPrimary
                    font: Theme.labelMedium
                    wrapMode: Text.NoWrap
                }
            }
            Rectangle {
                width: 40; height: 40; radius: 12
                // The ring is drawn in the primary colour: the box steps back while it turns.
                color: page.form.configLoading ? Theme.colors.surfaceContainerHighest : Theme.colors.primary
                CommonCircleLoading {
                    visible: page.form.configLoading
                    anchors.centerIn: parent
                    width: 22
                    height: 22
                }
                IconButton {
                    objectName: "retryButton"
                    anchors.centerIn: parent
                    enabled: !page.form.configLoading
                    opacity: page.form.configLoading ? 0 : 1
                    iconName: "refresh"
                    iconColor: Theme.colors.onPrimary
                    text: page.form.retryTooltip
                    onClicked: page.form.retryNow()
                }
            }
        }
    ]
}

import QtQuick
import QtQuick.Layouts
import Qor.Kit
import Qor.L10n
import Qor.Account

// Route "/register": the panel's registration switches as a form.
AuthScaffold {
    id: page
    objectName: "registerPage"
    property RegisterForm form: RegisterForm {}
    title: L10n.t.createAccount
    subtitle: L10n.t.joinUs
    paneIcon: "person_add"
    paneTitle: L10n.t.createAccount
    brandIcon: "person_add"
    showBrand: false

    Component.onCompleted: form.open()
    Component.onDestruction: form.close()
    Keys.onEscapePressed: form.back()
    Connections {
        target: page.form
        function onTurnstileRequested(siteKey) { challenge.ask(siteKey) }
    }
    TurnstileDialog {
        id: challenge
        onFinished: function(token) { page.form.finishTurnstile(token) }
    }

    Column {
        objectName: "registerLoading"
        visible: page.form.loading
        width: parent.width
        spacing: Theme.gapS
        CommonCircleLoading {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 32
            height: 32
        }
        KitText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: L10n.t.loadingConfig
            color: Theme.colors.primary
        }
    }
    AuthFormErrorBanner {
        objectName: "registerError"
        visible: page.form.hasError
        width: parent.width
        message: page.form.errorText
    }
    Column {
        visible: !page.form.loading
        width: parent.width
        spacing: Theme.gapM

        AuthFormField {
            id: emailField
            objectName: "registerEmail"
            width: parent.width
            label: L10n.t.email
            hint: page.form.suffixes.length > 0 ? L10n.t.emailInput : L10n.t.pleaseInputFullEmail
            inputHints: Qt.ImhEmailCharactersOnly
            error: page.form.emailError
            text: page.form.email
            onTextChanged: { page.form.email = text; if (text !== page.form.email) text = page.form.email }
            trailing: EmailSuffixSelector {
                visible: page.form.suffixes.length > 0
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                suffixes: page.form.suffixes
                current: page.form.suffix
                onChosen: (suffix) => page.form.suffix = suffix
            }
        }
        AuthPasswordField {
            objectName: "registerPassword"
            width: parent.width
            error: page.form.passwordError
            text: page.form.password
            onTextChanged: page.form.password = text
        }
        AuthFormField {
            objectName: "registerInvite"
            width: parent.width
            label: page.form.inviteForced ? L10n.t.inviteCodeInputRequired : L10n.t.inviteCodeInput
            hint: page.form.inviteForced ? L10n.t.inviteCodeInputRequiredDesc : L10n.t.inviteCodeInputDesc
            error: page.form.inviteError
            text: page.form.inviteCode
            onTextChanged: page.form.inviteCode = text
        }
        Row {
            visible: page.form.captchaOn
            width: parent.width
            spacing: Theme.gapS
            AuthFormField {
                id: captchaField
                objectName: "registerCaptcha"
                width: parent.width - tile.width - parent.spacing
                label: L10n.t.registerCaptcha
                hint: L10n.t.registerCaptchaHint
                error: page.form.captchaError
                text: page.form.captchaText
                onTextChanged: page.form.captchaText = text
            }
            Rectangle {
                id: tile
                y: captchaField.height - height - (captchaField.error.length > 0 ? Theme.bodySmallHeight + Theme.gapXs : 0)
                width: 120; height: 48
                radius: Theme.radiusM
                clip: true
                color: Theme.colors.surfaceContainerHigh
                Image {
                    anchors.fill: parent
                    fillMode: Image.PreserveAspectCrop
                    source: page.form.captchaImage
                    visible: page.form.captchaImage.length > 0
                }
                IconButton {
                    objectName: "captchaRefresh"
                    anchors.fill: parent
                    iconName: page.form.captchaImage.length > 0 ? "" : "refresh"
                    iconColor: Theme.colors.primary
                    text: L10n.t.refresh
                    onClicked: page.form.reloadCaptcha()
                }
            }
        }
        KitText {
            visible: page.form.turnstileOn && page.form.turnstileSiteKey.length > 0
            text: L10n.t.securityVerification
            font: Theme.labelLarge
            color: Theme.colors.onSurfaceVariant
        }
        // By address, not by type: the web engine loads only when the site asks for
        // the challenge.
        Loader {
            id: registerTurnstile
            readonly property string siteKey: page.form.turnstileOn ? page.form.turnstileSiteKey : ""
            active: siteKey.length > 0
            visible: active
            width: parent.width
            height: active ? 72 : 0
            function load() { setSource(Qt.resolvedUrl("TurnstileView.qml"), { objectName: "registerTurnstile", siteKey: siteKey }) }
            onActiveChanged: {
                if (active) load()
                else source = ""
            }
            Component.onCompleted: if (active) load()
        }
        Binding {
            target: registerTurnstile.item
            when: registerTurnstile.status === Loader.Ready
            property: "siteKey"
            value: registerTurnstile.siteKey
        }
        Connections {
            target: registerTurnstile.item
            ignoreUnknownSignals: true
            function onToken(t) { page.form.setTurnstileToken(t) }
        }
        EmailCodeField {
            objectName: "registerEmailCode"
            visible: page.form.emailVerify
            width: parent.width
            error: page.form.emailCodeError
            buttonText: page.form.sendButtonText
            buttonEnabled: page.form.sendButtonEnabled
            text: page.form.emailCode
            onTextChanged: page.form.emailCode = text
            onSend: page.form.sendEmailCode()
            onAccepted: page.form.submit()
        }
        AuthSubmitButton {
            objectName: "registerButton"
            width: parent.width
            enabled: !page.form.busy
            busy: page.form.busy
            label: L10n.t.register_
            idleIcon: "person_add"
            onClicked: page.form.submit()
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            KitText {
                anchors.verticalCenter: parent.verticalCenter
                text: L10n.t.alreadyHaveAccount
                color: Theme.colors.onSurfaceVariant
                wrapMode: Text.NoWrap
            }
            KitButton {
                objectName: "registerBackToLogin"
                kind: KitButton.Text
                text: L10n.t.backToLogin
                onClicked: page.form.back()
            }
        }
    }

    overlay: AuthBackButton {
        ink: page.narrow ? page.brandInk : "white"
        onBack: page.form.back()
    }
}

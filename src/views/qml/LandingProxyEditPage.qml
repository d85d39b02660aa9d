import QtQuick
import QtQuick.Layouts
import Qor.Kit
import Qor.L10n
import Qor.Views

// Adds or edits one landing proxy; closes with the entry on Save, or with nothing.
CommonScaffold {
    id: page
    objectName: "landingProxyEditPage"
    required property LandingProxiesModel model
    property var entry: null
    readonly property bool isEditing: entry !== null && entry !== undefined
    property string protocol: isEditing ? entry.protocol : "socks5"
    property bool touched: false
    property bool obscured: true
    title: isEditing ? L10n.t.landingProxyEditTitle : L10n.t.landingProxyAddTitle

    function errorsShown() { return page.touched }
    function save() {
        page.touched = true
        if (model.serverError(server.text).length > 0 || model.portError(port.text).length > 0)
            return
        KitRoute.close(page, model.formEntry(isEditing ? entry.id : "", label.text, protocol, server.text, port.text,
                                             username.text, password.text))
    }

    actions: [
        KitButton {
            objectName: "saveButton"
            kind: KitButton.Filled
            text: L10n.t.save
            onClicked: page.save()
        }
    ]

    KitFlickable {
        objectName: "pageScroller"
        anchors.fill: parent
        contentHeight: form.implicitHeight + 32
        keepFocusVisible: true
        ColumnLayout {
            id: form
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 16
            KitTextField {
                id: label
                objectName: "landingLabel"
                Layout.fillWidth: true
                labelText: L10n.t.landingProxyNameOptional
                placeholderText: L10n.t.landingProxyNameHint
                text: page.isEditing ? page.entry.label : ""
            }
            RowLayout {
                spacing: 8
                KitText { text: L10n.t.landingProxyProtocol; font: Theme.bodyMedium; color: Theme.colors.onSurfaceVariant }
                Repeater {
                    model: [{ value: "socks5", label: "SOCKS5" }, { value: "http", label: "HTTP" }]
                    KitButton {
                        required property var modelData
                        objectName: "protocol_" + modelData.value
                        text: modelData.label
                        kind: page.protocol === modelData.value ? KitButton.Filled : KitButton.Outlined // qmllint disable unqualified
                        Accessible.checkable: true
                        Accessible.checked: page.protocol === modelData.value // qmllint disable unqualified
                        onClicked: page.protocol = modelData.value // qmllint disable unqualified
                    }
                }
            }
            KitTextField {
                id: server
                objectName: "landingServer"
                Layout.fillWidth: true
                labelText: L10n.t.landingProxyServer
                placeholderText: L10n.t.landingProxyServerHint
                text: page.isEditing ? page.entry.ip : ""
                errorText: page.touched ? page.model.serverError(text) : ""
                onTextEdited: page.touched = true
            }
            KitTextField {
                id: port
                objectName: "landingPort"
                Layout.fillWidth: true
                labelText: L10n.t.landingProxyPort
                placeholderText: L10n.t.landingProxyPortHint
                inputMethodHints: Qt.ImhDigitsOnly
                text: page.isEditing ? String(page.entry.port) : "1080"
                errorText: page.touched ? page.model.portError(text) : ""
                onTextEdited: page.touched = true
            }
            KitText {
                Layout.topMargin: 8
                text: L10n.t.landingProxyAuthOptional
                font: Theme.titleSmall
                color: Theme.colors.primary
            }
            KitTextField {
                id: username
                objectName: "landingUsername"
                Layout.fillWidth: true
                labelText: L10n.t.landingProxyUsername
                text: page.isEditing ? page.entry.username : ""
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 4
                KitTextField {
                    id: password
                    objectName: "landingPassword"
                    Layout.fillWidth: true
                    labelText: L10n.t.landingProxyPassword
                    echoMode: page.obscured ? TextInput.Password : TextInput.Normal
                    text: page.isEditing ? page.entry.password : ""
                }
                IconButton {
                    objectName: "passwordVisibility"
                    iconName: page.obscured ? "visibility_off" : "visibility"
                    text: page.obscured ? L10n.t.passwordShow : L10n.t.passwordHide
                    onClicked: page.obscured = !page.obscured
                }
            }
        }
    }
}

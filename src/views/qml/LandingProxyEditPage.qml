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
                leftPadding: 48
                Icon { x: 12; anchors.verticalCenter: parent.verticalCenter; name: "label" }
                objectName: "landingLabel"
                Layout.fillWidth: true
                labelText: L10n.t.landingProxyNameOptional
                placeholderText: L10n.t.landingProxyNameHint
                text: page.isEditing ? page.entry.label : ""
            }
            // The protocol is a drop-down: the field shows the choice, a press opens
            // the menu of the two with the current one marked.
            CommonPopupBox {
                id: protocolBox
                Layout.fillWidth: true
                items: [
                    { label: "SOCKS5", checked: page.protocol === "socks5", onPressed: () => page.protocol = "socks5" },
                    { label: "HTTP", checked: page.protocol === "http", onPressed: () => page.protocol = "http" }
                ]
                InkTarget {
                    id: protocolField
                    objectName: "landingProtocol"
                    readonly property string shown: page.protocol === "http" ? "HTTP" : "SOCKS5"
                    width: protocolBox.width
                    implicitHeight: 56
                    radius: 4
                    text: L10n.t.landingProxyProtocol
                    Accessible.role: Accessible.ComboBox
                    Accessible.name: L10n.t.landingProxyProtocol
                    Accessible.description: shown
                    onClicked: protocolBox.open(0, height)
                    Rectangle {
                        anchors.fill: parent
                        radius: 4
                        color: "transparent"
                        border.width: protocolField.visualFocus ? 2 : 1
                        border.color: protocolField.visualFocus || protocolBox.isOpen ? Theme.colors.primary : Theme.colors.outline
                        Rectangle {
                            x: 12
                            y: -height / 2
                            width: protocolLabel.implicitWidth + 8
                            height: protocolLabel.implicitHeight
                            color: Theme.colors.surfaceContainerHigh
                            KitText {
                                id: protocolLabel
                                anchors.centerIn: parent
                                text: L10n.t.landingProxyProtocol
                                font: Theme.bodySmall
                                color: protocolBox.isOpen ? Theme.colors.primary : Theme.colors.onSurfaceVariant
                            }
                        }
                    }
                    KitText {
                        anchors.left: parent.left
                        anchors.leftMargin: 16
                        anchors.right: arrow.left
                        anchors.verticalCenter: parent.verticalCenter
                        text: protocolField.shown
                        font: Theme.bodyLarge
                        color: Theme.colors.onSurface
                        Accessible.ignored: true
                    }
                    Icon {
                        id: arrow
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        name: "arrow_drop_down"
                    }
                }
            }
            KitTextField {
                id: server
                leftPadding: 48
                Icon { x: 12; anchors.verticalCenter: parent.verticalCenter; name: "dns" }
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
                // 24 above the heading, 12 below it.
                Layout.bottomMargin: -4
                text: L10n.t.landingProxyAuthOptional
                font: Theme.titleSmall
                color: Theme.colors.primary
            }
            KitTextField {
                id: username
                leftPadding: 48
                Icon { x: 12; anchors.verticalCenter: parent.verticalCenter; name: "person" }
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

import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Views

// The five inbound ports in one form: the mixed port always, the other four while
// expanded. Submit (or Enter in a field) writes all five when every shown field
// passes; Reset puts the defaults back after a confirmation. A dismissal saves nothing.
CommonDialog {
    id: root
    objectName: "portDialog"
    title: L10n.t.port
    PortForm { id: form }

    function submit() {
        if (form.submit())
            KitRoute.close(root, true)
    }
    function confirmReset() {
        const nav = KitRoute.navigatorOf(root) as Navigator
        if (nav)
            nav.showDialog(resetConfirm, {}, true, (yes) => {
                if (yes !== true)
                    return
                form.resetPorts()
                KitRoute.close(root, true)
            })
    }
    Component {
        id: resetConfirm
        MessageDialog { title: L10n.t.tip; message: L10n.t.resetTip }
    }

    // Expanding or collapsing grows or shrinks the form from its top over 200 ms.
    Item {
        id: fieldsBox
        width: parent ? parent.width : implicitWidth
        implicitHeight: fields.implicitHeight
        height: implicitHeight
        clip: true
        Behavior on implicitHeight { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }
        Column {
            id: fields
            width: fieldsBox.width
            spacing: 24
            Item { width: 1; height: 1 }
            // Qt 6.4's linter takes the delegate for unbound: its reads of outer ids are marked.
            Repeater {
                model: 5
                Column {
                    id: entry
                    required property int index
                    width: fields.width // qmllint disable unqualified
                    visible: entry.index === 0 || form.expanded // qmllint disable unqualified
                    spacing: 4
                    KitTextField {
                        id: input
                        objectName: "portField" + entry.index
                        width: parent.width
                        labelText: form.labels[entry.index] // qmllint disable unqualified
                        text: form.texts[entry.index] // qmllint disable unqualified
                        errorText: form.errors[entry.index] // qmllint disable unqualified
                        inputMethodHints: Qt.ImhDigitsOnly
                        onTextEdited: form.setText(entry.index, input.text) // qmllint disable unqualified
                        Keys.onReturnPressed: root.submit() // qmllint disable unqualified
                        Keys.onEnterPressed: root.submit() // qmllint disable unqualified
                    }
                    KitText {
                        objectName: "portError" + entry.index
                        x: 16
                        width: parent.width - 32
                        visible: text.length > 0
                        text: form.errors[entry.index] // qmllint disable unqualified
                        font: Theme.bodySmall
                        color: Theme.colors.error
                    }
                }
            }
        }
    }

    actions: [
        IconButton {
            id: moreButton
            objectName: "portMoreButton"
            iconName: form.expanded ? "expand_less" : "expand_more"
            text: L10n.t.more
            Accessible.checkable: true
            Accessible.checked: form.expanded
            onClicked: form.toggleExpanded()
        },
        // Puts the expand button at the left end of the row.
        Item { width: Math.max(0, root.contentWidth - moreButton.width - resetButton.width - submitButton.width - 24); height: 1 },
        KitButton {
            id: resetButton
            objectName: "portResetButton"
            kind: KitButton.Text
            text: L10n.t.reset
            onClicked: root.confirmReset()
        },
        KitButton {
            id: submitButton
            objectName: "portSubmitButton"
            kind: KitButton.Text
            text: L10n.t.submit
            onClicked: root.submit()
        }
    ]
}

import QtQuick
import Qor.Kit
import Qor.L10n
import "Routes.js" as Routes

// Asks for a value, or for a key and a value. Confirm (or Enter in the value field)
// closes with the value text, or with { key, value }, once both checks pass; an empty
// field says "Key cannot be empty" or "Value cannot be empty" unless its own check
// speaks first. Nothing is trimmed.
CommonDialog {
    id: root
    objectName: "addDialog"
    // { label, value, validator }; without keyField the dialog asks for a value alone.
    property var keyField: null
    property var valueField: ({ label: "", value: "" })
    property int keyMaxLength: -1
    property int valueMaxLength: -1
    property string keyError
    property string valueError
    readonly property alias keyInput: keyInput
    readonly property alias valueInput: valueInput

    function _check(field, text, label) {
        const own = field && field.validator ? field.validator(text) : null
        if (own) return own
        if (text.length === 0) return L10n.t.emptyTip(label)
        return ""
    }
    function submit() {
        keyError = keyField ? _check(keyField, keyInput.text, L10n.t.key) : ""
        valueError = _check(valueField, valueInput.text, L10n.t.value)
        if (keyError.length > 0 || valueError.length > 0) return
        Routes.close(root, keyField ? { key: keyInput.text, value: valueInput.text } : valueInput.text)
    }

    Component.onCompleted: (keyField ? keyInput : valueInput).forceActiveFocus()

    Item { width: 1; height: 8 }
    KitTextField {
        id: keyInput
        objectName: "keyInput"
        visible: root.keyField !== null
        width: parent.width
        text: root.keyField ? root.keyField.value : ""
        labelText: root.keyField ? root.keyField.label : ""
        Accessible.name: labelText.length > 0 ? labelText : L10n.t.key
        limit: root.keyMaxLength
        errorText: root.keyError
    }
    KitText {
        objectName: "keyError"
        visible: root.keyField !== null && root.keyError.length > 0
        x: 16
        width: parent.width - 32
        text: root.keyError
        font: Theme.bodySmall
        color: Theme.colors.error
    }
    Item { width: 1; height: root.keyField ? 16 : 0 }
    KitTextField {
        id: valueInput
        objectName: "valueInput"
        width: parent.width
        text: root.valueField.value || ""
        labelText: root.valueField.label || ""
        Accessible.name: labelText.length > 0 ? labelText : L10n.t.value
        limit: root.valueMaxLength
        errorText: root.valueError
        Keys.onReturnPressed: root.submit()
        Keys.onEnterPressed: root.submit()
    }
    KitText {
        objectName: "valueError"
        visible: root.valueError.length > 0
        x: 16
        width: parent.width - 32
        text: root.valueError
        font: Theme.bodySmall
        color: Theme.colors.error
    }

    actions: [
        KitButton {
            objectName: "confirmButton"
            kind: KitButton.Text
            text: L10n.t.confirm
            onClicked: root.submit()
        }
    ]
}

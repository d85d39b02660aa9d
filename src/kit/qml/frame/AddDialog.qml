import QtQuick
import Qor.Kit
import Qor.L10n
import "Routes.js" as Routes

// Asks for a value, or for a key and a value. Confirm (or Enter in the value field)
// closes with the value text, or with { key, value }, once both checks pass; an empty
// field says "Key cannot be empty" or "Value cannot be empty" unless its own check
// speaks first. The fields grow from one line to three as their texts wrap; each is
// checked on every edit as well as on Confirm. Nothing is trimmed.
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

    property bool _ready: false
    Component.onCompleted: {
        (keyField ? keyInput : valueInput).forceActiveFocus()
        _ready = true
    }

    Item { width: 1; height: 8 }
    KitTextArea {
        id: keyInput
        fieldObjectName: "keyInput"
        visible: root.keyField !== null
        width: parent.width
        minRows: 1
        maxRows: 3
        text: root.keyField ? root.keyField.value : ""
        labelText: root.keyField ? root.keyField.label : ""
        accessibleName: labelText.length > 0 ? labelText : L10n.t.key
        limit: root.keyMaxLength
        showFooter: false
        errorText: root.keyError
        // Enter in the key goes on to the value.
        submitOnReturn: true
        onSubmitted: valueInput.forceActiveFocus()
        onTextChanged: if (root._ready && root.keyField) root.keyError = root._check(root.keyField, text, L10n.t.key)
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
    KitTextArea {
        id: valueInput
        fieldObjectName: "valueInput"
        width: parent.width
        minRows: 1
        maxRows: 3
        text: root.valueField.value || ""
        labelText: root.valueField.label || ""
        accessibleName: labelText.length > 0 ? labelText : L10n.t.value
        limit: root.valueMaxLength
        showFooter: false
        errorText: root.valueError
        submitOnReturn: true
        onSubmitted: root.submit()
        onTextChanged: if (root._ready) root.valueError = root._check(root.valueField, text, L10n.t.value)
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

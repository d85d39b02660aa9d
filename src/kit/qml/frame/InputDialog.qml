import QtQuick
import Qor.Kit
import "Routes.js" as Routes
import Qor.L10n

// Asks for one text. Submit (or Enter) closes with the text when the check passes;
// Reset, shown when the opening text differs from resetValue, closes with
// resetValue at once. Nothing is trimmed.
CommonDialog {
    id: root
    objectName: "inputDialog"
    property string value
    property string labelText
    property string hintText
    property string suffixText
    // undefined: no reset.
    property var resetValue
    // A function of the text giving an error text, or nothing when the text passes.
    property var validator: null
    // With a counter under the field.
    property int maxLength: -1
    // Without a counter.
    property int limit: -1
    readonly property alias field: field
    property string errorText
    // Whether Reset shows is decided once, from the text the dialog opened with.
    readonly property bool hasReset: _openedWith !== undefined
    property var _openedWith: (resetValue !== undefined && resetValue !== null && value !== resetValue) ? value : undefined

    function submit() {
        // validator holds a function; Qt 6.4's linter cannot tell a function in a var property.
        const error = validator ? validator(field.text) : null // qmllint disable type
        errorText = error ? error : ""
        if (errorText.length === 0)
            Routes.close(root, field.text)
    }
    function reset() {
        if (resetValue !== undefined && resetValue !== null)
            Routes.close(root, resetValue)
    }

    Component.onCompleted: {
        // Freeze the reset decision: later edits do not change it.
        _openedWith = _openedWith
        field.forceActiveFocus()
    }

    // Room above the field for its label.
    Item { width: 1; height: 8 }
    KitTextField {
        id: field
        objectName: "inputField"
        width: parent.width
        text: root.value
        labelText: root.labelText
        placeholderText: root.hintText
        // Without a label or hint the field is named by the dialog's title.
        Accessible.name: root.labelText.length > 0 ? root.labelText : root.hintText.length > 0 ? root.hintText : root.title
        suffixText: root.suffixText
        maxLength: root.maxLength
        limit: root.limit
        errorText: root.errorText
        onTextEdited: if (root.errorText.length > 0 && root.validator) {
            const e = root.validator(text)
            root.errorText = e ? e : ""
        }
        Keys.onReturnPressed: root.submit()
        Keys.onEnterPressed: root.submit()
    }
    Item {
        width: parent.width
        height: Math.max(error.implicitHeight, counter.implicitHeight) + 4
        visible: root.errorText.length > 0 || root.maxLength > 0
        KitText {
            id: error
            objectName: "inputError"
            y: 4
            x: 16
            width: parent.width - 32 - counter.width
            text: root.errorText
            font: Theme.bodySmall
            color: Theme.colors.error
        }
        KitText {
            id: counter
            objectName: "inputCounter"
            y: 4
            anchors.right: parent.right
            anchors.rightMargin: 16
            visible: root.maxLength > 0
            wrapMode: Text.NoWrap
            text: FrameRules.graphemeCount(field.text) + "/" + root.maxLength
            font: Theme.bodySmall
            color: Theme.colors.onSurfaceVariant
        }
    }

    actions: [
        KitButton {
            objectName: "resetButton"
            kind: KitButton.Text
            visible: root.hasReset
            text: L10n.t.reset
            onClicked: root.reset()
        },
        Item { width: 4; height: 1; visible: root.hasReset },
        KitButton {
            objectName: "submitButton"
            kind: KitButton.Text
            text: L10n.t.submit
            onClicked: root.submit()
        }
    ]
}

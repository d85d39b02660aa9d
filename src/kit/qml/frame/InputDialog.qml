import QtQuick
import Qor.Kit
import "Routes.js" as Routes
import Qor.L10n

// Asks for one text in a field that grows from one line to five as the text wraps.
// The check runs on every edit and on Submit (or Enter), which closes with the text
// when it passes; Reset, shown when the opening text differs from resetValue, closes
// with resetValue at once. Nothing is trimmed.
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

    function _validate() {
        // validator holds a function; Qt 6.4's linter cannot tell a function in a var property.
        const error = validator ? validator(field.text) : null // qmllint disable type
        errorText = error ? error : ""
    }
    function submit() {
        _validate()
        if (errorText.length === 0)
            Routes.close(root, field.text)
    }
    property bool _ready: false
    function reset() {
        if (resetValue !== undefined && resetValue !== null)
            Routes.close(root, resetValue)
    }

    Component.onCompleted: {
        // Freeze the reset decision: later edits do not change it.
        _openedWith = _openedWith
        field.forceActiveFocus()
        _ready = true
    }

    // Room above the field for its label.
    Item { width: 1; height: 8 }
    KitTextArea {
        id: field
        fieldObjectName: "inputField"
        width: parent.width
        minRows: 1
        maxRows: 5
        text: root.value
        labelText: root.labelText
        placeholderText: root.hintText
        // Without a label or hint the field is named by the dialog's title.
        accessibleName: root.labelText.length > 0 ? root.labelText : root.hintText.length > 0 ? root.hintText : root.title
        suffixText: root.suffixText
        // The cap counts as the counter does; the dialog draws the error and counter.
        limit: root.maxLength > 0 ? root.maxLength : root.limit
        showFooter: false
        errorText: root.errorText
        submitOnReturn: true
        onSubmitted: root.submit()
        onTextChanged: if (root._ready) root._validate()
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

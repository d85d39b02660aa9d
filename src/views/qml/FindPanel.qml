import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Views

// The editor's find bar over the text: the pattern with its case and
// regular-expression toggles, the "3/5" counter, previous, next and close. Nothing
// (height 0) while find mode is closed; one row on the desktop, two on a phone.
Rectangle {
    id: panel
    objectName: "findPanel"
    required property CodeEditorModel model
    property bool mobile: false
    visible: model.findOpen
    height: !model.findOpen ? 0 : mobile ? 120 : 64
    color: Theme.colors.surface

    function focusInput() { input.forceActiveFocus() }

    component Toggle: KitButton {
        property bool on: false
        implicitWidth: 28
        implicitHeight: 28
        leftPadding: 0
        rightPadding: 0
        kind: on ? KitButton.Filled : KitButton.Text
        Accessible.checkable: true
        Accessible.checked: on
    }

    KitTextField {
        id: input
        objectName: "findInput"
        x: 16
        y: panel.mobile ? 8 + 48 + 4 : 8
        width: panel.mobile ? panel.width - 32 : Math.min(360, panel.width - 32 - 12 - controls.width - counter.implicitWidth)
        height: 48
        labelText: L10n.t.search
        maxLength: -1
        limit: 256
        rightPadding: 28 * 2 + 8 + 12
        text: panel.model.findPattern
        onTextChanged: if (text !== panel.model.findPattern) panel.model.findPattern = text
        Keys.onReturnPressed: { if (panel.model.hasResult) { panel.model.findNext(); input.forceActiveFocus() } }
        Keys.onEnterPressed: { if (panel.model.hasResult) { panel.model.findNext(); input.forceActiveFocus() } }
        Keys.onEscapePressed: panel.model.closeFind()
        Row {
            anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
            spacing: 8
            Toggle {
                objectName: "caseToggle"
                text: L10n.t.findMatchCaseMark
                on: panel.model.caseSensitive
                Accessible.name: L10n.t.findMatchCase
                onClicked: panel.model.toggleCaseSensitive()
            }
            Toggle {
                objectName: "regexToggle"
                text: ".*"
                on: panel.model.regex
                Accessible.name: L10n.t.findRegularExpression
                onClicked: panel.model.toggleRegex()
            }
        }
    }
    KitText {
        id: counter
        objectName: "findCounter"
        x: panel.mobile ? 16 : input.x + input.width + 12
        y: panel.mobile ? 8 + (48 - height) / 2 : input.y + (input.height - height) / 2
        text: panel.model.counterText
        font: Theme.bodyMedium
        color: Theme.colors.onSurfaceVariant
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Row {
        id: controls
        anchors.right: parent.right
        anchors.rightMargin: 8
        y: panel.mobile ? 8 : input.y + (input.height - height) / 2
        spacing: 0
        IconButton {
            objectName: "findPrevious"
            iconName: "arrow_upward"
            text: L10n.t.findPreviousMatch
            enabled: panel.model.hasResult
            onClicked: panel.model.findPrevious()
        }
        IconButton {
            objectName: "findNext"
            iconName: "arrow_downward"
            text: L10n.t.findNextMatch
            enabled: panel.model.hasResult
            onClicked: panel.model.findNext()
        }
        IconButton {
            objectName: "findClose"
            iconName: "close"
            text: L10n.t.findClose
            onClicked: panel.model.closeFind()
        }
    }
}

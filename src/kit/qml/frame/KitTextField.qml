import QtQuick
import QtQuick.Templates as T
import Qor.Kit

// An outlined text field. limit caps the text at that many user-perceived
// characters (an edit past it is cut, or refused when the text is already full);
// maxLength does the same and shows a counter under the field.
T.TextField {
    id: field
    property string labelText
    property string suffixText
    property string errorText
    property int limit: -1
    property int maxLength: -1
    readonly property int _cap: maxLength > 0 ? maxLength : limit
    property string _last: text

    implicitWidth: 280
    implicitHeight: Math.max(56, contentHeight + topPadding + bottomPadding)
    leftPadding: 16
    rightPadding: 16 + (suffix.visible ? suffix.implicitWidth + 8 : 0)
    topPadding: 16
    bottomPadding: 16
    font: Theme.bodyLarge
    color: Theme.colors.onSurface
    placeholderTextColor: Theme.colors.onSurfaceVariant
    selectionColor: Theme.colors.primaryContainer
    selectedTextColor: Theme.colors.onPrimaryContainer
    verticalAlignment: TextInput.AlignVCenter
    selectByMouse: true
    Accessible.role: Accessible.EditableText
    Accessible.name: labelText.length > 0 ? labelText : placeholderText
    Accessible.description: errorText.length > 0 ? errorText : placeholderText
    Accessible.ignored: !visible
    // The template flags a hidden-text field in its accessibility state, and that flag
    // blanks the field's name. The field is still reported as a password field (that
    // follows the echo mode), so the flag is cleared and the name stays.
    Accessible.onPasswordEditChanged: if (Accessible.passwordEdit) Accessible.passwordEdit = false

    onTextChanged: {
        if (_cap > 0) {
            const limited = FrameRules.limitEdit(_last, text, _cap)
            if (limited !== text) {
                text = limited
                return
            }
        }
        _last = text
    }

    // Shown while the field is empty, also when a page replaces the background.
    FieldPlaceholder { owner: field }
    // No style is in play, so making this at once instead of deferred costs nothing.
    background: Rectangle { // qmllint disable deferred-property-id
        radius: 4
        color: "transparent"
        border.width: field.activeFocus ? 2 : 1
        border.color: field.errorText.length > 0 ? Theme.colors.error
                    : field.activeFocus ? Theme.colors.primary : Theme.colors.outline
        Rectangle {
            visible: field.labelText.length > 0
            x: 12
            y: -height / 2
            width: label.implicitWidth + 8
            height: label.implicitHeight
            color: Theme.colors.surfaceContainerHigh
            Text {
                id: label
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: field.labelText
                font: Theme.bodySmall
                color: field.errorText.length > 0 ? Theme.colors.error
                     : field.activeFocus ? Theme.colors.primary : Theme.colors.onSurfaceVariant
            }
        }
        Text {
            id: suffix
            textFormat: Text.PlainText
            visible: field.suffixText.length > 0
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: field.suffixText
            font: Theme.bodyLarge
            color: Theme.colors.onSurfaceVariant
        }
    }
}

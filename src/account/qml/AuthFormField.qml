import QtQuick
import QtQuick.Templates as T
import Qor.Kit

// A sign-in field: its label above, a filled one-line input with a border that
// shows focus and error, and the field's message below while it has one.
FocusScope {
    id: root
    property alias text: input.text
    property string label
    property string hint
    property string error
    property bool secret: false
    property int inputHints: Qt.ImhNone
    // Extra content at the input's end (an eye button, a suffix selector).
    property alias trailing: trailingSlot.data
    property real trailingWidth: trailingSlot.childrenRect.width
    signal accepted()

    implicitWidth: 320
    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: parent.width
        spacing: Theme.gapXs
        KitText {
            text: root.label
            font: Theme.labelLarge
            color: input.activeFocus ? Theme.colors.primary : Theme.colors.onSurfaceVariant
            Accessible.ignored: true
        }
        Rectangle {
            width: parent.width
            height: 48
            radius: Theme.radiusM
            color: ColorExt.opacity(Theme.colors.primary, 10)
            border.width: input.activeFocus ? 2 : 1
            border.color: root.error.length > 0 ? Theme.colors.error
                        : input.activeFocus ? Theme.colors.primary : Theme.colors.outlineVariant
            T.TextField {
                id: input
                objectName: root.objectName.length > 0 ? root.objectName + "Input" : ""
                anchors.left: parent.left
                anchors.right: trailingSlot.left
                // The template has no size of its own: the input fills the box's height,
                // so its text shows and a press anywhere on the box reaches it.
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                leftPadding: Theme.gapM
                rightPadding: Theme.gapS
                focus: true
                font: Theme.bodyLarge
                color: Theme.colors.onSurface
                selectionColor: Theme.colors.primaryContainer
                selectedTextColor: Theme.colors.onPrimaryContainer
                placeholderText: root.hint
                placeholderTextColor: Theme.colors.onSurfaceVariant
                FieldPlaceholder { owner: input }
                echoMode: root.secret ? TextInput.Password : TextInput.Normal
                inputMethodHints: root.inputHints
                verticalAlignment: TextInput.AlignVCenter
                Accessible.role: Accessible.EditableText
                Accessible.name: root.label
                Accessible.description: root.error.length > 0 ? root.error : root.hint
                Accessible.ignored: !visible
                // The template flags a hidden-text field in its accessibility state, and
                // that flag blanks the field's name. The field is still reported as a
                // password field (that follows the echo mode), so the flag is cleared.
                Accessible.onPasswordEditChanged: if (Accessible.passwordEdit) Accessible.passwordEdit = false
                onAccepted: root.accepted()
            }
            Item {
                id: trailingSlot
                anchors.right: parent.right
                anchors.rightMargin: Theme.gapXs
                anchors.verticalCenter: parent.verticalCenter
                width: childrenRect.width
                height: parent.height
            }
        }
        // Read as the field's description.
        KitText {
            visible: root.error.length > 0
            Accessible.ignored: true
            width: parent.width
            text: root.error
            font: Theme.bodySmall
            color: Theme.colors.error
        }
    }
}

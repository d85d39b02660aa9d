import QtQuick
import Qor.Kit
import Qor.L10n

// A password field: hidden at first, with an eye button that shows or hides it.
AuthFormField {
    id: root
    property bool obscured: true
    // The sign-in pages' eye offers the action (an open eye shows the text); the
    // change-password page's tells the state (crossed out while the text is hidden).
    property bool eyeTellsState: false
    label: L10n.t.password
    hint: L10n.t.pleaseInputPassword
    secret: obscured
    trailing: IconButton {
        objectName: root.objectName + "Eye"
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        iconName: root.obscured !== root.eyeTellsState ? "visibility" : "visibility_off"
        iconColor: Theme.colors.primary
        text: L10n.t.show
        onClicked: root.obscured = !root.obscured
    }
}

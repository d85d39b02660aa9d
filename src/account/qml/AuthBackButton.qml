import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Account

// Closes the page's route, back to the login page.
Rectangle {
    id: root
    property color ink: "white"
    signal back()
    x: Theme.gapL
    y: Theme.gapL
    width: 44; height: 44
    radius: Theme.radiusL
    color: AuthKit.onHeader(0.18)
    IconButton {
        objectName: "backButton"
        anchors.centerIn: parent
        iconName: "arrow_back"
        iconColor: root.ink
        text: L10n.t.backToLogin
        onClicked: root.back()
    }
    Keys.onEscapePressed: root.back()
}

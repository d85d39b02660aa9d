import QtQuick
import QtQuick.Controls
import Qor.L10n
import Qor.View

// The start-up failure and nothing else.
ApplicationWindow {
    width: 750
    height: 600
    visible: true
    title: L10n.t.appName
    ScrollView {
        anchors.fill: parent
        anchors.margins: 16
        TextEdit {
            readOnly: true
            selectByMouse: true
            wrapMode: Text.Wrap
            width: parent.width
            text: AppContext.window.startupError
        }
    }
}

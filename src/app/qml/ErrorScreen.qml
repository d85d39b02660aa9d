import QtQuick
import QtQuick.Controls

ApplicationWindow {
    width: 750
    height: 600
    visible: true
    title: "QOR"
    ScrollView {
        anchors.fill: parent
        anchors.margins: 16
        TextEdit {
            readOnly: true
            selectByMouse: true
            wrapMode: Text.Wrap
            width: parent.width
            text: App.startupError
        }
    }
}

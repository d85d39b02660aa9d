import QtQuick
import QtQuick.Controls

ApplicationWindow {
    id: window
    width: 750
    height: 600
    minimumWidth: 380
    minimumHeight: 400
    visible: true
    title: "QOR"

    Label {
        anchors.centerIn: parent
        text: "QOR"
        font.pixelSize: 32
    }
}

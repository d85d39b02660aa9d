import QtQuick
import Qor.Kit

// A short notice at the bottom of the window, gone after three seconds.
Rectangle {
    id: notice
    objectName: "notice"
    property alias text: label.text
    function show(text) {
        label.text = text
        timer.restart()
    }
    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    anchors.bottomMargin: 24
    width: Math.min((parent ? parent.width : 400) - 48, label.implicitWidth + 32)
    height: label.implicitHeight + 24
    radius: Theme.radiusS
    color: Theme.colors.inverseSurface
    visible: timer.running
    z: 100
    Accessible.role: Accessible.AlertMessage
    Accessible.name: label.text
    Accessible.ignored: !visible
    KitText {
        id: label
        // The notice's name.
        Accessible.ignored: true
        anchors.centerIn: parent
        width: Math.min(implicitWidth, notice.parent ? notice.parent.width - 80 : implicitWidth)
        color: Theme.colors.onInverseSurface
        font: Theme.bodyMedium
    }
    Timer { id: timer; interval: 3000 }
}

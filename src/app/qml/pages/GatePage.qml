import QtQuick
import QtQuick.Controls
import Qor.Kit

// Placeholder until the page's own work lands.
Page {
    KitText { anchors.centerIn: parent; text: "QOR"; font: Theme.headlineSmall }
    Component.onCompleted: App.openGate()
}

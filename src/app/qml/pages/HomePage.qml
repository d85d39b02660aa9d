import QtQuick
import QtQuick.Controls
import Qor.Kit
import Qor.App

// Placeholder until the page's own work lands; it already keeps the panel
// subscription profile in step while it is shown.
Page {
    id: page
    HomeSubscription {
        id: subscription
        shown: page.visible
    }
    Component.onCompleted: Qt.callLater(subscription.firstFrame)

    KitText { anchors.centerIn: parent; text: "QOR"; font: Theme.headlineSmall }
    BusyIndicator { anchors.centerIn: parent; running: subscription.loading; visible: running }
}

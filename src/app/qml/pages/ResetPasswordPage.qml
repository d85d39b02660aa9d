import QtQuick
import QtQuick.Controls

// Placeholder until the page's own work lands.
Page {
    Label { anchors.centerIn: parent; text: "/reset_password"; font.pixelSize: 24 }

}

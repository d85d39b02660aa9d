import QtQuick
import QtQuick.Controls

// Placeholder until the page's own work lands.
Page {
    Label { anchors.centerIn: parent; text: "QOR"; font.pixelSize: 24 }

}

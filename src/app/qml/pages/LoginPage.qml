import QtQuick
import QtQuick.Controls

// Placeholder until the page's own work lands.
Page {
    Label { anchors.centerIn: parent; text: "/login"; font.pixelSize: 24 }

}

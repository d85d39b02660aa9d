import QtQuick
import QtQuick.Templates as T

// Placeholder until the page's own work lands.
T.Page {
    Label { anchors.centerIn: parent; text: "/change_password"; font.pixelSize: 24 }

}

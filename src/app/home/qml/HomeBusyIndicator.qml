import QtQuick
import QtQuick.Controls

// The spinner the home page shows while the subscription loads.
BusyIndicator {
    objectName: "homeBusyIndicator"
    running: true
}

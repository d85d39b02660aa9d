import QtQuick
import Qor.Kit

// The application below the remote-control input scope and its Back action. On
// desktops it shows its content unchanged.
Item {
    property var onBack: null
}

import QtQuick
import Qor.Kit

// The application below the remote-control input scope and its Back action. On
// desktops it shows its content unchanged.
Item {
    // The Back action: one screen back in the root navigation, else the system close.
    property var backAction: null
}

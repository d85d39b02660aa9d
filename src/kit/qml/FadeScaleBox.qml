import QtQuick
import Qor.Kit

// A content switcher; see ContentSwitcher for how a switch starts.
ContentSwitcher {
    kind: "fadeScale"
    alignment: Qt.AlignLeft | Qt.AlignVCenter
}

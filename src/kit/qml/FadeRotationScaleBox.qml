import QtQuick
import Qor.Kit

// A content switcher; see ContentSwitcher for how a switch starts.
ContentSwitcher {
    kind: "fadeRotationScale"
    alignment: Qt.AlignCenter
}

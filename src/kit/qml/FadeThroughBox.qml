import QtQuick
import Qor.Kit

// A content switcher; see ContentSwitcher for how a switch starts.
ContentSwitcher {
    kind: "fadeThrough"
    alignment: Qt.AlignLeft | Qt.AlignVCenter
}

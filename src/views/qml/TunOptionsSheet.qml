import QtQuick
import Qor.Kit
import Qor.L10n

// The TUN options of the dashboard's TUN card: the network settings' own rows.
AdaptiveSheetScaffold {
    objectName: "tunOptionsSheet"
    title: L10n.t.tun
    ListSection {
        width: parent ? parent.width : implicitWidth
        TunItem { width: parent ? parent.width : implicitWidth }
        AutoSetSystemDnsItem { width: parent ? parent.width : implicitWidth }
        TunStackItem { width: parent ? parent.width : implicitWidth }
    }
}

import QtQuick
import Qor.Kit
import Qor.L10n

// The system proxy options of the dashboard's system proxy card.
AdaptiveSheetScaffold {
    objectName: "systemProxyOptionsSheet"
    title: L10n.t.systemProxy
    ListSection {
        width: parent ? parent.width : implicitWidth
        SystemProxyItem { width: parent ? parent.width : implicitWidth }
        BypassDomainItem { width: parent ? parent.width : implicitWidth }
    }
}

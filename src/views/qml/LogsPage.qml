import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Views

// The in-app log, following new entries (at most one update every 300 ms); narrowed
// by the search text and by level chips. The floating button switches following;
// held down, or the export button, saves every entry, masked, to a file.
CommonScaffold {
    id: page
    objectName: "logsPage"
    property string labelKey: "logs"
    title: L10n.t.logs
    searchEnabled: true
    onSearch: (text) => logs.query = text
    onKeywordsUpdated: (list) => logs.keywords = list

    LogsModel { id: logs }

    actions: [
        IconButton {
            objectName: "logsExport"
            iconName: "file_download"
            text: L10n.t.exportLogs
            onClicked: logs.exportLogs()
        }
    ]

    Component {
        id: detailDialog
        LogDetailDialog {}
    }

    floatingActionButton: Component {
        IconButton {
            objectName: "logsFollow"
            // Qt 6.4's linter takes this component for unbound: its reads of outer ids are marked.
            iconName: logs.autoScrollToEnd ? "block" : "vertical_align_top" // qmllint disable unqualified
            text: logs.autoScrollToEnd ? L10n.t.toolsStopFollowingLogs : L10n.t.toolsFollowLogs // qmllint disable unqualified
            iconColor: Theme.colors.onPrimaryContainer
            width: 56
            height: 56
            Rectangle {
                z: -1
                anchors.fill: parent
                radius: 16
                color: Theme.colors.primaryContainer
            }
            onClicked: logs.autoScrollToEnd = !logs.autoScrollToEnd // qmllint disable unqualified
            onPressAndHold: logs.exportLogs() // qmllint disable unqualified
        }
    }

    NullStatus {
        objectName: "logsEmpty"
        anchors.fill: parent
        visible: logs.count === 0
        label: L10n.t.nullTip(L10n.t.logs)
        illustration: EmptyIllustration.Log
    }

    KitListView {
        id: list
        objectName: "logsList"
        anchors.fill: parent
        visible: logs.count > 0
        tabByRow: true
        model: logs.rows
        Component.onCompleted: positionViewAtEnd()
        delegate: LogRow {
            width: ListView.view ? ListView.view.width : 0
            onLevelTapped: (level) => page.addKeyword(level) // qmllint disable unqualified
            onOpenRequested: (entry) => {
                const nav = KitRoute.navigatorOf(page) // qmllint disable unqualified
                if (nav)
                    nav.showDialog(detailDialog, entry, true, null, true) // qmllint disable unqualified
            }
        }
    }

    ScrollToEndBox {
        controller: list
        dataSource: [logs.updates, logs.count]
        enable: logs.autoScrollToEnd
        onCancelToEnd: logs.autoScrollToEnd = false
    }
}

import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Views

// The engine's live connections, read once a second while this page is the one
// shown and the window is in front; narrowed by the search text and the keyword
// chips (a chain or process name tapped on a row); closed one by one or all at once.
CommonScaffold {
    id: page
    objectName: "connectionsPage"
    // Given by the home shell when the page is one of its destinations.
    property string labelKey: "connections"
    title: L10n.t.connections
    searchEnabled: true
    onSearch: (text) => connections.query = text
    onKeywordsUpdated: (list) => connections.keywords = list

    ConnectionsModel {
        id: connections
        pageActive: page.pageActive && page.visible
    }

    actions: [
        IconButton {
            objectName: "connectionsCloseAll"
            iconName: "clear_all"
            text: L10n.t.toolsCloseAllConnections
            onClicked: connections.closeAll()
        }
    ]

    Component {
        id: detailSheet
        ConnectionDetailSheet {}
    }

    NullStatus {
        objectName: "connectionsEmpty"
        anchors.fill: parent
        visible: connections.count === 0
        label: L10n.t.nullTip(L10n.t.connections)
        illustration: EmptyIllustration.Connection
    }

    KitListView {
        id: list
        objectName: "connectionsList"
        anchors.fill: parent
        visible: connections.count > 0
        tabByRow: true
        model: connections.rows
        delegate: ConnectionRow {
            width: ListView.view ? ListView.view.width : 0
            onChainTapped: (name) => page.addKeyword(name) // qmllint disable unqualified
            onCloseRequested: (id) => connections.closeConnection(id) // qmllint disable unqualified
            onOpenRequested: (id) => {
                const nav = KitRoute.navigatorOf(page) // qmllint disable unqualified
                if (nav)
                    nav.showExtend(detailSheet, { rows: connections.detail(id) }, null, 400, true) // qmllint disable unqualified
            }
        }
    }
}

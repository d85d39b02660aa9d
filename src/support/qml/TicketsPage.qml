import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.View
import Qor.Support

// The user's support tickets: open one, create one, close a pending one; the list
// reads the panel again every 15 s while the application is in front.
CommonScaffold {
    id: page
    objectName: "ticketsPage"
    title: L10n.t.myTickets

    readonly property TicketListModel tickets: TicketListModel {}
    Component.onCompleted: page.tickets.start()

    function create() {
        if (!page.tickets.beginCreate()) return
        if (!AppContext.open(page, Pages.NewTicket, {}, (created) => page.tickets.createEnded(created === true)))
            page.tickets.createEnded(false)
    }
    function openTicket(ticketId) {
        page.tickets.opened(ticketId)
        AppContext.open(page, Pages.TicketDetail, { ticketId: ticketId }, () => page.tickets.refresh())
    }

    actions: [
        IconButton {
            objectName: "ticketsRefresh"
            iconName: "refresh"
            text: L10n.t.refresh
            enabled: !page.tickets.tickets.loader.refreshing
            busy: page.tickets.tickets.loader.refreshing
            onClicked: page.tickets.refresh()
        }
    ]
    floatingActionButton: Component {
        KitButton {
            objectName: "createTicket"
            // While the form is made, a ring in place of the label.
            text: page.tickets.creating ? "" : L10n.t.createTicket // qmllint disable unqualified
            Accessible.name: L10n.t.createTicket
            // Qt 6.4's linter takes this component for unbound and misses the page it reads.
            iconName: page.tickets.creating ? "" : "add" // qmllint disable unqualified
            onClicked: if (!page.tickets.creating) page.create() // qmllint disable unqualified
            CommonCircleLoading {
                anchors.centerIn: parent
                width: 20
                height: 20
                visible: page.tickets.creating // qmllint disable unqualified
            }
        }
    }

    SupportStates {
        anchors.fill: parent
        loading: page.tickets.tickets.loading && !page.tickets.tickets.loaded
        error: page.tickets.tickets.error
        empty: page.tickets.tickets.empty
        emptyText: L10n.t.noTicket
        emptyIcon: "support_agent"
        onRetry: page.tickets.refresh()

        KitListView {
            id: list
            objectName: "ticketList"
            anchors.fill: parent
            anchors.margins: Theme.gapL
            anchors.bottomMargin: 0
            // A card holds a second control (its close button): Tab walks both, card by card.
            tabByRow: false
            spacing: Theme.gapM
            // Rows change in place: a poll keeps the scroll position and the focused card.
            model: page.tickets.tickets
            footer: Item { width: 1; height: 88 }
            delegate: TicketCard {
                // The delegate reads the page, which Qt 6.4's linter does not follow.
                closing: page.tickets.closing // qmllint disable unqualified
                onOpenRequested: (ticketId) => page.openTicket(ticketId)
                onCloseRequested: (ticketId) => page.tickets.closeTicket(ticketId)
            }
        }
        KitPullToRefresh {
            target: list
            anchors.fill: list
            refreshing: page.tickets.tickets.loader.refreshing
            onRefresh: page.tickets.refresh()
        }
    }
}

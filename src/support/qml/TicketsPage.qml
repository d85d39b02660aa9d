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

    TicketListModel { id: tickets }
    Component.onCompleted: tickets.start()

    function create() {
        if (!tickets.beginCreate()) return
        if (!AppContext.open(page, Pages.NewTicket, {}, (created) => tickets.createEnded(created === true)))
            tickets.createEnded(false)
    }
    function openTicket(ticketId) {
        tickets.opened(ticketId)
        AppContext.open(page, Pages.TicketDetail, { ticketId: ticketId }, () => tickets.refresh())
    }

    actions: [
        IconButton {
            objectName: "ticketsRefresh"
            iconName: "refresh"
            text: L10n.t.refresh
            enabled: !tickets.refreshing
            onClicked: tickets.refresh()
        }
    ]
    floatingActionButton: Component {
        KitButton {
            objectName: "createTicket"
            text: L10n.t.createTicket
            iconName: tickets.creating ? "hourglass_empty" : "add"
            onClicked: if (!tickets.creating) page.create()
        }
    }

    SupportStates {
        anchors.fill: parent
        loading: tickets.loading
        error: tickets.error
        empty: tickets.empty
        emptyText: L10n.t.noTicket
        emptyIcon: "support_agent"
        onRetry: tickets.refresh()

        KitListView {
            id: list
            objectName: "ticketList"
            anchors.fill: parent
            anchors.margins: Theme.gapL
            anchors.bottomMargin: 0
            tabByRow: true
            spacing: Theme.gapM
            model: tickets.tickets
            footer: Item { width: 1; height: 88 }
            delegate: TicketCard {
                closing: tickets.closing
                onOpenRequested: (ticketId) => page.openTicket(ticketId)
                onCloseRequested: (ticketId) => tickets.closeTicket(ticketId)
            }
        }
        KitPullToRefresh {
            target: list
            anchors.fill: list
            refreshing: tickets.refreshing
            onRefresh: tickets.refresh()
        }
    }
}

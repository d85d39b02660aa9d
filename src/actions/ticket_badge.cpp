/*
 * Turns ticket lists and panel statistics into three badge cells, with openTicketCountProvider fed
 * by both sources.
 */
#include "actions/ticket_badge.h"

#include <algorithm>

namespace qor::actions {

const state::StateDef<bool> ticketUnreadReplyProvider{"ticketUnreadReplyProvider", [] { return false; }};
const state::StateDef<int> openTicketCountProvider{"openTicketCountProvider", [] { return -1; }};
const state::StateDef<int> unpaidOrderCountProvider{"unpaidOrderCountProvider", [] { return -1; }};

namespace TicketUnreadState {

// Both conditions must hold: once the status is no longer 0, a ticket does not raise the flag,
// whatever its replyStatus.
bool isUnread(const Ticket& t) { return t.status == 0 && t.replyStatus == 1; }

void update(state::Container& c, const std::vector<Ticket>& tickets) {
  c.set(ticketUnreadReplyProvider, std::ranges::any_of(tickets, isUnread));
  c.set(openTicketCountProvider, int(std::ranges::count_if(tickets, [](const Ticket& t) { return t.status == 0; })));
}

void updateFromStat(state::Container& c, const std::vector<qint64>& stat) {
  if (stat.empty()) return;
  c.set(unpaidOrderCountProvider, int(stat[0]));
  // A one-element list such as {3} sets 3 unpaid orders and keeps the open count as it was.
  if (stat.size() >= 2) c.set(openTicketCountProvider, int(stat[1]));
}

void reset(state::Container& c) {
  c.set(ticketUnreadReplyProvider, false);
  c.set(openTicketCountProvider, -1);
  c.set(unpaidOrderCountProvider, -1);
}

void clearGlobal(state::Container& c) { c.set(ticketUnreadReplyProvider, false); }

}  // namespace TicketUnreadState
}  // namespace qor::actions

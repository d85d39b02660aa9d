#pragma once
// The facts behind the account page's support and order badges: whether a pending
// ticket carries an answer the user has not looked at, how many tickets are pending
// and how many orders are unpaid. A count of -1 is not known yet (since start, logout
// or a password change); readers show a count only from 1 up. The writers do not
// coordinate: the last write wins. Nothing is stored on disk.

#include <vector>

#include "models/panel/support.h"
#include "state/container.h"

namespace qor::actions {

extern const state::StateDef<bool> ticketUnreadReplyProvider;
extern const state::StateDef<int> openTicketCountProvider;
extern const state::StateDef<int> unpaidOrderCountProvider;

namespace TicketUnreadState {
// From the full ticket list just fetched: the flag and the pending count (an empty list
// gives false and 0). The unpaid-order count is left alone.
void update(state::Container& c, const std::vector<Ticket>& tickets);
// From the panel's user statistics: element 0 is the unpaid-order count, element 1 the
// open-ticket count; further elements are ignored and an empty list changes nothing.
void updateFromStat(state::Container& c, const std::vector<qint64>& stat);
// After a logout or a password change: the flag false and both counts unknown.
void reset(state::Container& c);
// When the user opens the ticket list from the account page: the flag only.
void clearGlobal(state::Container& c);
// The unread test of a ticket, the one the ticket list's row dots use too.
bool isUnread(const Ticket& t);
}  // namespace TicketUnreadState

}  // namespace qor::actions

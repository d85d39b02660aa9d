// The badge facts of the account page: what each writer sets and leaves alone.

#include <gtest/gtest.h>

#include "actions/ticket_badge.h"

using namespace qor;
using namespace qor::actions;

namespace {
// Runs each writer of the ticket badge cells against a fresh container and compares all three
// cells at once, so a writer that touches a neighbour's cell fails just like one that misses its
// own. Rows are built from a status and a reply status, and the cells are gathered into one
// comparable value. In the counts, -1 means not learnt yet and is kept apart from a known 0.
Ticket ticket(qint64 status, qint64 reply) {
  Ticket t;
  t.status = status;
  t.replyStatus = reply;
  return t;
}

struct Badges {
  bool unread;
  int open;
  int unpaid;
  bool operator==(const Badges&) const = default;
};

Badges read(state::Container& c) {
  return {c.read(ticketUnreadReplyProvider), c.read(openTicketCountProvider), c.read(unpaidOrderCountProvider)};
}
}  // namespace

TEST(TicketBadge, EachWriterSetsOnlyItsValues) {
  struct Case {
    const char* name;
    std::function<void(state::Container&)> write;
    Badges after;
  };
  const Case cases[] = {
      {"nothing learnt yet", [](auto&) {}, {false, -1, -1}},
      {"an empty list is known zero", [](auto& c) { TicketUnreadState::update(c, {}); }, {false, 0, -1}},
      {"closed and processed answers count for nothing",
       [](auto& c) {
         // Only status 0 counts as open, so the two answered rows here, with status 1 and 2, raise
         // neither the count nor the flag.
         TicketUnreadState::update(c, {ticket(1, 1), ticket(2, 1), ticket(1, 0)});
       },
       {false, 0, -1}},
      {"a pending answered ticket",
       [](auto& c) {
         // Two rows have status 0, which makes the count 2; the first of them also has a reply,
         // which raises the flag.
         TicketUnreadState::update(c, {ticket(0, 1), ticket(0, 0), ticket(1, 1)});
       },
       {true, 2, -1}},
      {"empty statistics change nothing", [](auto& c) { TicketUnreadState::updateFromStat(c, {}); }, {false, -1, -1}},
      {"one statistic is the unpaid count", [](auto& c) { TicketUnreadState::updateFromStat(c, {3}); }, {false, -1, 3}},
      {"a third statistic is ignored",
       [](auto& c) {
         // The first value is the unpaid count and the second the open tickets, so 3, 5 reads back
         // as 5, 3 in the order of Badges.
         TicketUnreadState::updateFromStat(c, {3, 5, 9});
       },
       {false, 5, 3}},
      {"clearing the flag keeps the counts",
       [](auto& c) {
         TicketUnreadState::update(c, {ticket(0, 1)});
         TicketUnreadState::clearGlobal(c);
       },
       {false, 1, -1}},
      {"reset forgets everything",
       [](auto& c) {
         TicketUnreadState::update(c, {ticket(0, 1)});
         TicketUnreadState::updateFromStat(c, {4, 7});
         TicketUnreadState::reset(c);
       },
       {false, -1, -1}},
  };
  for (const auto& k : cases) {
    state::Container c;
    k.write(c);
    EXPECT_EQ(read(c), k.after) << k.name;
  }
}

TEST(TicketBadge, ASecondResetTellsNobody) {
  state::Container c;
  TicketUnreadState::updateFromStat(c, {2, 2});
  int told = 0;
  auto sub = c.watch(unpaidOrderCountProvider, [&](const int&) { ++told; });
  TicketUnreadState::reset(c);
  TicketUnreadState::reset(c);
  // The first reset takes the count from 2 to -1 and notifies; the second writes -1 over -1, which
  // is no change.
  EXPECT_EQ(told, 1);
}

// The support and content pages' view models against the test panel in both
// dialects: tickets created, answered, replied to and closed with the badges
// following, the polls and guards on the virtual clock, the traffic chart's days,
// the knowledge categories per language, notices, the More links and the panel
// refresh's statistics step.

#include <QSignalSpy>

#include "actions/action_cells.h"
#include "actions/ticket_badge.h"
#include "base/clock.h"
#include "l10n/app_localizations.h"
#include "panel/config_service.h"
#include "panel/panel_cells.h"
#include "panel/panel_fixture.h"
#include "state/cells/settings_cells.h"
#include "support/content_models.h"
#include "support/fake_presenter.h"
#include "support/local_zone.h"
#include "support/support_rules.h"
#include "support/ticket_models.h"

namespace qor::support {
namespace {

using actions::openTicketCountProvider;
using actions::ticketUnreadReplyProvider;
using actions::unpaidOrderCountProvider;
using panel::testing::PanelEnvironment;
using panel::testing::pumpUntil;
using panel::testing::TestPanelProcess;

// --- Rules --------------------------------------------------------------------

TEST(SupportRules, ByteTexts) {
  // The unit is picked from the raw count before rounding, so 1048575, one byte short of a
  // megabyte, stays in KB and prints as 1024.00 KB. GB is the largest unit here, which is why 5
  // TiB reads 5120.00 GB, and a negative count is printed in plain bytes.
  const std::pair<qint64, const char*> cases[] = {
      {0, "0 B"},
      {1023, "1023 B"},
      {1024, "1.00 KB"},
      {1536, "1.50 KB"},
      {1048575, "1024.00 KB"},
      {1048576, "1.00 MB"},
      {1073741823, "1024.00 MB"},
      {1073741824, "1.00 GB"},
      {5LL * 1024 * 1024 * 1024 * 1024, "5120.00 GB"},
      {-5, "-5 B"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(formatBytes(bytes), QString::fromUtf8(text)) << bytes;
}

// Ages are cut down to whole units, not rounded: 6 days and 23 hours still read as 6 days. From
// exactly 7 days on, the text becomes the date.
TEST(SupportRules, KnowledgeAgeByWholeUnitsThenTheDate) {
  // The zone has to be set before any QDateTime is built from a date and time, since both the noon
  // below and the expected date text are local.
  test::LocalZone zone{"Asia/Kolkata"};
  AppLocalizations::load(u"en");
  const qint64 now = QDateTime(QDate(2026, 3, 9), QTime(12, 0)).toMSecsSinceEpoch();
  // The cases are in seconds while now is in milliseconds. Noon on 9 March minus 7 * 86400 s is
  // noon on 2 March, hence the expected date.
  const qint64 s = now / 1000;
  const std::pair<qint64, QString> cases[] = {
      {s - 30, l10n().minutesAgo(0)},
      {s - 59 * 60, l10n().minutesAgo(59)},
      {s - 23 * 3600, l10n().hoursAgo(23)},
      {s - (6 * 86400 + 23 * 3600), l10n().daysAgo(6)},
      {s - 7 * 86400, QStringLiteral("2026-03-02")},
      {(s - 2 * 3600) * 1000, l10n().hoursAgo(2)},  // milliseconds read as the same instant
      {s + 3600, l10n().minutesAgo(0)},             // ahead of our clock: just now, never negative
  };
  for (const auto& [at, text] : cases) EXPECT_EQ(relativeAge(at, now), text) << at;
}

TEST(SupportRules, KnowledgeLanguageFromTheSetting) {
  // A missing setting and a bare "zh" both fall to Simplified Chinese; the underscore of the
  // stored locale becomes the hyphen the panel is asked with.
  const std::pair<std::optional<QString>, const char*> cases[] = {
      {std::nullopt, "zh-CN"}, {u"zh_CN"_qs, "zh-CN"}, {u"zh_TW"_qs, "zh-TW"}, {u"zh"_qs, "zh-CN"},
      {u"en"_qs, "en"},        {u"ja"_qs, "ja"},       {u"ru"_qs, "ru"},       {u"vi"_qs, "vi"},
  };
  for (const auto& [setting, language] : cases)
    EXPECT_EQ(knowledgeLanguage(setting), QString::fromUtf8(language)) << setting.value_or(u"<none>"_qs).toStdString();
}

TEST(SupportRules, MoreColumnsAndTileWidths) {
  // Each width stands at one side of a breakpoint, and a breakpoint itself belongs to the smaller
  // count: 1200 gives 7 columns, 1201 gives 8. The tile is what remains after gaps of 8 between
  // columns, so 8 columns lose 7 * 8 = 56 and 3 columns lose 2 * 8 = 16.
  const std::tuple<double, int, double> cases[] = {
      {1201, 8, (1201 - 56) / 8.0}, {1200, 7, (1200 - 48) / 7.0}, {901, 7, (901 - 48) / 7.0},
      {900, 5, (900 - 32) / 5.0},   {601, 5, (601 - 32) / 5.0},   {600, 4, (600 - 24) / 4.0},
      {381, 4, (381 - 24) / 4.0},   {380, 3, (380 - 16) / 3.0},
  };
  for (const auto& [w, n, tile] : cases) {
    EXPECT_EQ(moreColumns(w), n) << w;
    EXPECT_DOUBLE_EQ(moreTileWidth(w), tile) << w;
  }
}

TEST(SupportRules, TrafficDaysCoverTheLastThirtyLocalDays) {
  test::LocalZone zone{"Asia/Kolkata"};
  const QDate today(2026, 3, 9);
  // Builds the instant from a local date and hour, so hour 0 is the very first second of a local
  // day. In this zone that instant still falls on the previous day in UTC, which would put the row
  // in the wrong bar if days were split by UTC.
  const auto secs = [](QDate d, int hour) { return QDateTime(d, QTime(hour, 0)).toSecsSinceEpoch(); };
  const std::vector<TrafficLog> logs = {
      {100, 200, secs(today, 0), "1.0"},
      {1, 2, secs(today, 23) * 1000, "1.0"},              // milliseconds, the same day
      {7, 8, secs(today.addDays(-29), 0), "2.0"},         // the first day of the window
      {1000, 1000, secs(today.addDays(-30), 12), "1.0"},  // one day too old
      {5, 5, secs(today.addDays(1), 0), "1.0"},           // tomorrow
  };
  const auto days = trafficDays(logs, today);
  // Days without a log still get an entry; the five logs touch just two days of the window, yet
  // thirty come back.
  ASSERT_EQ(days.size(), 30u);
  EXPECT_EQ(days.front().date, today.addDays(-29));
  EXPECT_EQ(days.back().date, today);
  // 100 + 200 from midnight plus 1 + 2 from the row in milliseconds. The first day gives 7 + 8 =
  // 15 although its rate is 2.0, so the rate does not multiply the total.
  EXPECT_EQ(days.back().total(), 303);
  EXPECT_EQ(days.front().total(), 15);
  qint64 sum = 0;
  for (const auto& d : days) sum += d.total();
  // 303 + 15, which shows that the rows outside the window (2000 and 10 bytes) are dropped rather
  // than added to the nearest day.
  EXPECT_EQ(sum, 318);
}

// A refused press must not restart the interval. If the refusal at 1999 ms moved the mark, the
// press at 2000 ms would be refused as well, and someone pressing repeatedly would stay locked
// out.
TEST(SupportRules, TheGuardTakesTimeOnlyWhenItAccepts) {
  ScopedVirtualClock clock;
  ActionGuard guard(2000);
  EXPECT_TRUE(guard.tryTake());
  clock->advance(1999);
  EXPECT_FALSE(guard.tryTake());
  clock->advance(1);
  EXPECT_TRUE(guard.tryTake());
  // The accepted take at 2000 ms set the mark to the present, so nothing has passed since.
  EXPECT_EQ(guard.sinceLast(), 0);
}

// --- Against the test panel ---------------------------------------------------

class SupportPages : public ::testing::TestWithParam<const char*> {
 protected:
  // A zone east of UTC by a fraction of an hour, shared with the panel started after it.
  test::LocalZone zone{"Asia/Kolkata"};
  // Member order matters: the panel takes the zone set above it when it starts, and the
  // environment below needs the panel's origin.
  TestPanelProcess panel{QString::fromUtf8(GetParam())};
  PanelEnvironment env{{panel.origin() + QStringLiteral("/oss/config/qor.json")}, panel.origin()};
  // The clock starts at the machine's present time, in microseconds, because the panel seeds its
  // data relative to today. Later steps move it in milliseconds through advance().
  ScopedVirtualClock time{QDateTime::currentMSecsSinceEpoch() * 1000};
  panel::ApiService& api = panel::ApiService::instance();
  // The models in the test bodies hold pointers to this container and to the presenter. Locals of
  // a test body are destroyed before the fixture's members, so both outlive them.
  state::Container c;
  test::FakePresenter presenter;

  bool ppanel() const { return QString::fromUtf8(GetParam()) == QLatin1String("ppanel"); }
  // Gives the path of one endpoint in the dialect under test: "user/ticket/fetch" and
  // "public/ticket/list" become /api/v1/user/ticket/fetch for v2board or /v1/public/ticket/list
  // for ppanel.
  QString path(const char* v2, const char* pp) const {
    return ppanel() ? QStringLiteral("/v1/") + QString::fromUtf8(pp)
                    : QStringLiteral("/api/v1/") + QString::fromUtf8(v2);
  }
  // Counts from the end of SetUp, where the panel's request log is emptied.
  size_t requestsTo(const char* v2, const char* pp) { return panel.requests(path(v2, pp)).size(); }
  // For requests that differ by method on one path, such as ppanel's PUT that closes a ticket;
  // requestsTo() looks at the path alone.
  size_t requestsWith(const char* method, const char* exactPath) {
    size_t n = 0;
    for (const auto& r : panel.requests()) n += r["method"] == method && r["path"] == exactPath ? 1 : 0;
    return n;
  }
  // Starts the list and gives the id of the seeded pending ticket (0 when it never loads).
  qint64 loadedOpenTicket(TicketListModel& list) {
    // A list without the seeded subject also ends in 0, because a missing key converts to 0.
    // Callers assert that the id is not 0 before they use it.
    list.start();
    if (!pumpUntil([&] { return !list.loader()->loading(); })) return 0;
    return ticketNamed(list, QStringLiteral("Cannot connect from the office"))
        .value(QStringLiteral("ticketId"))
        .toLongLong();
  }
  // The order counts: the language comes first because texts are compared later, the panel state
  // left by an earlier test is reset before the configuration is looked up, and login follows once
  // the panel is known to be available.
  void SetUp() override {
    AppLocalizations::load(u"en");
    panel::resetPanelStateForTests();
    ASSERT_TRUE(panel::testing::await(panel::ConfigService::instance().checkAvailability()));
    panel::testing::await(api.login(QStringLiteral("demo@qor.test"), QStringLiteral("demo123456")));
    // Emptied last, so that the configuration and login requests do not enter the counts the tests
    // check.
    panel.control("DELETE", QStringLiteral("/_control/requests"));
  }
  void advance(qint64 ms) { time->advance(ms); }
  // Looks through every notice since the test began. Waiting for a text that was already shown
  // succeeds at once, so a test can wait for a given text just once.
  bool noticed(const QString& text) const {
    return std::find(presenter.notices.begin(), presenter.notices.end(), text) != presenter.notices.end();
  }
  // Gives the first row with that subject, or an empty map. A flag read from an empty map is
  // false, so an EXPECT_FALSE on it also passes for a ticket that is not in the list; assert its
  // presence first where that matters.
  static QVariantMap ticketNamed(const TicketListModel& list, const QString& subject) {
    for (const auto& t : list.tickets())
      if (t.toMap().value(QStringLiteral("subject")).toString() == subject) return t.toMap();
    return {};
  }
  // Answers through the panel's control path, outside the client. The models learn of it at their
  // next load or poll, not before.
  void staffReply(qint64 id, const char* message) {
    panel.control("POST", QStringLiteral("/_control/tickets/%1/reply").arg(id),
                  QByteArray::fromStdString(Json{{"message", message}}.dump()));
  }
};

TEST_P(SupportPages, ATicketIsCreatedRepliedToAndClosedWithTheBadgesFollowing) {
  TicketListModel list(&c, &presenter);
  list.start();
  ASSERT_TRUE(pumpUntil([&] { return !list.loader()->loading(); }));
  ASSERT_EQ(list.tickets().size(), 3);
  const QVariantMap seeded = ticketNamed(list, QStringLiteral("Cannot connect from the office"));
  EXPECT_TRUE(seeded.value(QStringLiteral("unread")).toBool());
  EXPECT_TRUE(seeded.value(QStringLiteral("pending")).toBool());
  EXPECT_EQ(ticketNamed(list, QStringLiteral("Invoice for November")).value(QStringLiteral("statusText")),
            l10n().ticketStatusProcessed());
  // Both badges are fed by the list's own load; nothing else in this test has asked for them yet.
  // One of the three seeded tickets is pending, and it holds an unread answer.
  EXPECT_TRUE(c.read(ticketUnreadReplyProvider));
  EXPECT_EQ(c.read(openTicketCountProvider), 1);

  // Closing asks first; the reload after it clears the badge.
  presenter.answer = true;
  // The presenter's answer has to be set before this call, since the confirmation is asked from
  // inside it.
  list.closeTicket(seeded.value(QStringLiteral("ticketId")).toLongLong());
  ASSERT_TRUE(pumpUntil([&] { return noticed(l10n().ticketClosed()); }));
  EXPECT_EQ(presenter.messages.size(), 1u);
  EXPECT_EQ(presenter.messages[0].text, l10n().confirmCloseTicket());
  // Read without any further wait, so the reload must be finished and the badges updated before
  // the notice appears.
  EXPECT_FALSE(c.read(ticketUnreadReplyProvider));
  EXPECT_EQ(c.read(openTicketCountProvider), 0);
  EXPECT_FALSE(
      ticketNamed(list, QStringLiteral("Cannot connect from the office")).value(QStringLiteral("unread")).toBool());

  // The form sends trimmed texts; the list reloads and says so.
  advance(2000);
  // Creating and closing share one guard in the list model, so this returns false unless 2 s have
  // passed since the close above. The creating flag then stays up until createEnded().
  ASSERT_TRUE(list.beginCreate());
  EXPECT_TRUE(list.creating());
  NewTicketForm form(&c, &presenter);
  form.setSubject(QStringLiteral("  Slow at night  "));
  form.setLevel(2);
  form.setMessage(QStringLiteral("  Every evening the lines slow down.  "));
  QSignalSpy done(&form, &NewTicketForm::done);
  ASSERT_TRUE(panel::testing::await(form.submitNow()));
  EXPECT_EQ(done.count(), 1);
  // The form does not know the list: the caller passes the outcome on. True reloads the list and
  // brings the notice; false, as in the next test, just ends the creating state.
  list.createEnded(true);
  ASSERT_TRUE(pumpUntil([&] { return noticed(l10n().ticketCreatedSuccessfully()); }));
  EXPECT_FALSE(list.creating());
  const QVariantMap created = ticketNamed(list, QStringLiteral("Slow at night"));
  // Without this check the flags read below would pass on an empty map too.
  ASSERT_FALSE(created.isEmpty());
  // ppanel takes no level.
  EXPECT_EQ(created.value(QStringLiteral("levelText")), ppanel() ? l10n().low() : l10n().high());
  // A v2board list row carries no messages; a ppanel one its description.
  EXPECT_EQ(created.value(QStringLiteral("lastMessage")),
            ppanel() ? QStringLiteral("Every evening the lines slow down.") : QString());
  // The seeded ticket was closed above, so the new one is the only pending ticket, and nobody has
  // answered it yet.
  EXPECT_EQ(c.read(openTicketCountProvider), 1);
  EXPECT_FALSE(c.read(ticketUnreadReplyProvider));
  const qint64 id = created.value(QStringLiteral("ticketId")).toLongLong();

  // The staff answers: the next load shows the dot and the badge.
  staffReply(id, "We are looking into it.");
  // Refreshing is not held back by the press guard: no virtual time has passed since
  // beginCreate().
  list.refresh();
  ASSERT_TRUE(pumpUntil(
      [&] { return ticketNamed(list, QStringLiteral("Slow at night")).value(QStringLiteral("unread")).toBool(); }));
  EXPECT_TRUE(c.read(ticketUnreadReplyProvider));
  // Marks the answer as seen in the rows at once, with no load in between.
  list.opened(id);
  EXPECT_FALSE(ticketNamed(list, QStringLiteral("Slow at night")).value(QStringLiteral("unread")).toBool());

  // The conversation: a trimmed reply, then the close that ends the page.
  TicketDetailModel detail(&c, &presenter);
  // The id must be set before start(), which loads that ticket.
  detail.setTicketId(id);
  QSignalSpy scrolled(&detail, &TicketDetailModel::scrollToEnd);
  detail.start();
  ASSERT_TRUE(pumpUntil([&] { return !detail.loader()->loading(); }));
  ASSERT_TRUE(detail.pending());
  // The opening message of the user, then the staff's answer, in the order they were written.
  ASSERT_EQ(detail.messages().size(), 2);
  EXPECT_FALSE(detail.messages()[1].toMap().value(QStringLiteral("isMe")).toBool());
  EXPECT_EQ(scrolled.count(), 1);
  EXPECT_TRUE(detail.polling());
  QSignalSpy sent(&detail, &TicketDetailModel::replySent);
  detail.reply(QStringLiteral("  Here is a trace.  "));
  // The replying state covers the reload after the sending as well: the third message is expected
  // as soon as the state ends.
  ASSERT_TRUE(pumpUntil([&] { return !detail.replying(); }));
  EXPECT_EQ(sent.count(), 1);
  ASSERT_EQ(detail.messages().size(), 3);
  EXPECT_EQ(detail.messages()[2].toMap().value(QStringLiteral("text")), QStringLiteral("Here is a trace."));
  EXPECT_TRUE(detail.messages()[2].toMap().value(QStringLiteral("isMe")).toBool());
  EXPECT_EQ(scrolled.count(), 2);

  // The reply took the conversation's guard, which closing shares; without this step the close
  // would be ignored.
  advance(2000);
  QSignalSpy closed(&detail, &TicketDetailModel::closed);
  detail.closeTicket();
  ASSERT_TRUE(pumpUntil([&] { return closed.count() == 1; }));
  EXPECT_FALSE(detail.polling());
  list.refresh();
  ASSERT_TRUE(pumpUntil(
      [&] { return !ticketNamed(list, QStringLiteral("Slow at night")).value(QStringLiteral("pending")).toBool(); }));
  EXPECT_EQ(c.read(openTicketCountProvider), 0);
  EXPECT_FALSE(c.read(ticketUnreadReplyProvider));
}

// Runs the list's guard first and then the conversation's. Each model keeps its own time, but
// within a model the different actions block one another.
TEST_P(SupportPages, TheTicketGuardsShareTwoSecondsAndABlankReplyTakesThem) {
  TicketListModel list(&c, &presenter);
  const qint64 open = loadedOpenTicket(list);
  ASSERT_NE(open, 0);

  // A cancelled confirmation still took the time: a second press within 2 s asks nothing.
  presenter.answer = false;
  list.closeTicket(open);
  ASSERT_TRUE(pumpUntil([&] { return presenter.messages.size() == 1; }));
  list.closeTicket(open);
  EXPECT_FALSE(list.beginCreate());
  advance(1999);
  list.closeTicket(open);
  // The condition is always false, so this simply runs the event loop for 100 ms of real time. A
  // dialog or request started by mistake gets its chance to appear before the check that nothing
  // happened.
  pumpUntil([] { return false; }, 100);
  EXPECT_EQ(presenter.messages.size(), 1u);
  advance(1);
  // 1999 + 1 ms after the first press. The refused presses in between did not push the limit
  // further out.
  EXPECT_TRUE(list.beginCreate());
  list.createEnded(false);
  EXPECT_FALSE(list.creating());

  TicketDetailModel detail(&c, &presenter);
  detail.setTicketId(open);
  detail.start();
  ASSERT_TRUE(pumpUntil([&] { return !detail.loader()->loading(); }));
  // The blank reply sends nothing yet still takes the guard, so the close right after it is
  // dropped without a request.
  detail.reply(QStringLiteral("   "));
  EXPECT_FALSE(detail.replying());
  detail.closeTicket();
  pumpUntil([] { return false; }, 200);
  EXPECT_EQ(requestsTo("user/ticket/reply", "public/ticket/follow"), 0u);
  // ppanel closes with a PUT on the ticket path, v2board with a path of its own, so the two
  // dialects need different counts.
  EXPECT_EQ(ppanel() ? requestsWith("PUT", "/v1/public/ticket/") : requestsTo("user/ticket/close", ""), 0u);
  EXPECT_TRUE(detail.pending());
  advance(2000);
  QSignalSpy closed(&detail, &TicketDetailModel::closed);
  detail.closeTicket();
  EXPECT_TRUE(pumpUntil([&] { return closed.count() == 1; }));
}

TEST_P(SupportPages, AFailedReplyKeepsItsTextAndSaysWhy) {
  TicketListModel list(&c, &presenter);
  list.start();
  ASSERT_TRUE(pumpUntil([&] { return !list.loader()->loading(); }));
  const qint64 closedId =
      ticketNamed(list, QStringLiteral("Change of plan")).value(QStringLiteral("ticketId")).toLongLong();
  TicketDetailModel detail(&c, &presenter);
  detail.setTicketId(closedId);
  detail.start();
  ASSERT_TRUE(pumpUntil([&] { return !detail.loader()->loading(); }));
  EXPECT_FALSE(detail.pending());
  EXPECT_FALSE(detail.polling());
  QSignalSpy sent(&detail, &TicketDetailModel::replySent);
  // The model lets a reply to a closed ticket go out; the refusal comes from the panel and ends up
  // in the notice.
  detail.reply(QStringLiteral("one more thing"));
  ASSERT_TRUE(pumpUntil([&] { return !presenter.notices.empty() && !detail.replying(); }));
  EXPECT_EQ(sent.count(), 0);  // the field keeps the text
  EXPECT_TRUE(presenter.notices.back().startsWith(l10n().replyFailed() + u':'))
      << presenter.notices.back().toStdString();
  // The notice is the failure text, a colon and the reason. Being longer than the text plus one
  // character means a reason really follows.
  EXPECT_GT(presenter.notices.back().size(), l10n().replyFailed().size() + 1);
}

// Checks the interval from both sides: no request at 14999 ms, one at 15000 ms, which makes two
// with the request of the first load.
TEST_P(SupportPages, TheListPollsEveryFifteenSecondsOnlyWhileInFront) {
  TicketListModel list(&c, &presenter);
  list.start();
  ASSERT_TRUE(pumpUntil([&] { return !list.loader()->loading(); }));
  EXPECT_TRUE(list.polling());
  const char* v2 = "user/ticket/fetch";
  const char* pp = "public/ticket/list";
  EXPECT_EQ(requestsTo(v2, pp), 1u);
  advance(14999);
  pumpUntil([] { return false; }, 100);
  EXPECT_EQ(requestsTo(v2, pp), 1u);
  advance(1);
  EXPECT_TRUE(pumpUntil([&] { return requestsTo(v2, pp) == 2u; }));

  // Leaving the front stops the timer at once. The 30 s that follow would be two polls, yet the
  // count stays at 2.
  c.set(actions::appLifecycleStateProvider, std::optional(actions::AppLifecycleState::inactive));
  EXPECT_FALSE(list.polling());
  advance(30000);
  pumpUntil([] { return false; }, 100);
  EXPECT_EQ(requestsTo(v2, pp), 2u);
  c.set(actions::appLifecycleStateProvider, std::optional(actions::AppLifecycleState::resumed));
  EXPECT_TRUE(list.polling());
  // A full interval after coming back brings the third request.
  advance(15000);
  EXPECT_TRUE(pumpUntil([&] { return requestsTo(v2, pp) == 3u; }));
}

TEST_P(SupportPages, AnOpenTicketIsReadEveryEightSecondsUntilTheStaffClosesIt) {
  TicketListModel list(&c, &presenter);
  const qint64 open = loadedOpenTicket(list);
  ASSERT_NE(open, 0);
  TicketDetailModel detail(&c, &presenter);
  detail.setTicketId(open);
  QSignalSpy scrolled(&detail, &TicketDetailModel::scrollToEnd);
  detail.start();
  ASSERT_TRUE(pumpUntil([&] { return !detail.loader()->loading(); }));
  ASSERT_TRUE(detail.polling());
  EXPECT_EQ(scrolled.count(), 1);
  // In v2board the list and the conversation share one path; only the conversation's request
  // carries an id in its query. Counting by path alone would mix in the list's loads.
  const auto reads = [&] {
    size_t n = 0;
    const QString wanted =
        ppanel() ? QStringLiteral("/v1/public/ticket/detail") : QStringLiteral("/api/v1/user/ticket/fetch");
    for (const auto& r : panel.requests(wanted))
      n += toQString(r["query"].get<std::string>()).contains(QStringLiteral("id=")) ? 1 : 0;
    return n;
  };
  EXPECT_EQ(reads(), 1u);

  // A new message from the staff: the next read scrolls to it.
  staffReply(open, "Is it better now?");
  // One full interval, so exactly one more read: the first load and this poll make 2. The seeded
  // conversation had two messages, and the staff's makes three.
  advance(8000);
  ASSERT_TRUE(pumpUntil([&] { return detail.messages().size() == 3; }));
  EXPECT_EQ(reads(), 2u);
  EXPECT_EQ(scrolled.count(), 2);

  // Closed on the panel's side: the reply bar goes and the reads stop.
  panel::testing::await(api.closeTicket(open));
  // Closing on the panel does not tell the model anything; the next poll has to find it out.
  advance(8000);
  ASSERT_TRUE(pumpUntil([&] { return !detail.pending(); }));
  EXPECT_FALSE(detail.polling());
  EXPECT_EQ(detail.statusText(), l10n().ticketStatusClosed());
  const size_t before = reads();
  // Two intervals without a read show that the timer was stopped, not merely delayed.
  advance(16000);
  pumpUntil([] { return false; }, 100);
  EXPECT_EQ(reads(), before);
}

TEST_P(SupportPages, AFailedFirstLoadShowsItsTextAndRetryStartsNoPoll) {
  // The next request to this path gets a 500 and the one after it is answered normally. The fault
  // is set before start() so that it hits the first load.
  panel.fault({{"path", toStd(path("user/ticket/fetch", "public/ticket/list"))}, {"status", 500}, {"times", 1}});
  TicketListModel list(&c, &presenter);
  list.start();
  ASSERT_TRUE(pumpUntil([&] { return !list.loader()->loading(); }));
  EXPECT_FALSE(list.loader()->error().isEmpty());
  EXPECT_FALSE(list.loader()->error().contains(QStringLiteral("Exception: ")));
  // A failed load must not look like a list without tickets, so the empty state stays off while
  // the error is shown.
  EXPECT_FALSE(list.list()->empty());
  EXPECT_FALSE(list.polling());
  EXPECT_EQ(c.read(openTicketCountProvider), -1);  // the badge keeps what it knew

  list.refresh();
  ASSERT_TRUE(pumpUntil([&] { return !list.loader()->loading(); }));
  EXPECT_EQ(list.loader()->error(), QString());
  EXPECT_EQ(list.tickets().size(), 3);
  // The same holds after a successful refresh, unlike the conversation, where a successful retry
  // does start the polling.
  EXPECT_FALSE(list.polling());  // only a first load that succeeded starts it
  EXPECT_EQ(c.read(openTicketCountProvider), 1);

  // The traffic page takes the same path through its loader: one failed load with a trimmed error
  // text, then a retry that clears it.
  panel.fault(
      {{"path", toStd(path("user/stat/getTrafficLog", "public/user/traffic_stats"))}, {"status", 500}, {"times", 1}});
  TrafficDetailModel traffic(&c, &presenter);
  traffic.start();
  ASSERT_TRUE(pumpUntil([&] { return !traffic.loader()->loading(); }));
  EXPECT_FALSE(traffic.loader()->error().isEmpty());
  EXPECT_EQ(traffic.loader()->error(), traffic.loader()->error().trimmed());
  traffic.loader()->retry();
  ASSERT_TRUE(pumpUntil([&] { return !traffic.loader()->loading(); }));
  EXPECT_EQ(traffic.loader()->error(), QString());
  EXPECT_EQ(traffic.rows().size(), 30);
}

TEST_P(SupportPages, AConversationThatFailedSaysWhyRetryLoadsItAndItsReadsEndWithThePage) {
  TicketListModel list(&c, &presenter);
  const qint64 open = loadedOpenTicket(list);
  ASSERT_NE(open, 0);
  // For v2board this is also the list's path. The fault may be set only once the list has loaded,
  // or the list would use it up.
  const QString detailPath = path("user/ticket/fetch", "public/ticket/detail");
  const auto reads = [&] {
    size_t n = 0;
    for (const auto& r : panel.requests(detailPath))
      n += toQString(r["query"].get<std::string>()).contains(QStringLiteral("id=")) ? 1 : 0;
    return n;
  };
  const auto failNextRead = [&] { panel.fault({{"path", toStd(detailPath)}, {"status", 500}, {"times", 1}}); };

  failNextRead();
  // Held by pointer so that the page can be destroyed in the middle of the test, while the clock
  // and the panel go on.
  auto detail = std::make_unique<TicketDetailModel>(&c, &presenter);
  detail->setTicketId(open);
  detail->start();
  ASSERT_TRUE(pumpUntil([&] { return !detail->loader()->loading(); }));
  EXPECT_FALSE(detail->loader()->error().isEmpty());
  EXPECT_FALSE(detail->hasTicket());
  EXPECT_FALSE(detail->polling());  // nothing to poll before a conversation shows

  detail->loader()->retry();
  ASSERT_TRUE(pumpUntil([&] { return detail->hasTicket(); }));
  EXPECT_EQ(detail->loader()->error(), QString());
  // The timer starts when a conversation is first shown, whether the first load or a retry brought
  // it.
  EXPECT_TRUE(detail->polling());
  EXPECT_EQ(detail->messages().size(), 2);

  // A failed poll keeps the conversation and shows no error.
  failNextRead();
  advance(8000);
  // The failed load, the retry and this poll make three reads.
  ASSERT_TRUE(pumpUntil([&] { return reads() == 3u && !detail->loader()->loading(); }));
  // The panel may have logged the request before its answer reached the model; this gives a late
  // error time to show.
  pumpUntil([] { return false; }, 100);
  EXPECT_TRUE(detail->hasTicket());
  EXPECT_EQ(detail->loader()->error(), QString());
  EXPECT_TRUE(detail->polling());

  // The page gone, nothing reads the ticket any more.
  detail.reset();
  advance(16000);
  pumpUntil([] { return false; }, 200);
  // Two more intervals passed without a read, so destroying the model also ended its timer.
  EXPECT_EQ(reads(), 3u);
}

TEST_P(SupportPages, TheFormRequiresBothTextsAndCapsThem) {
  NewTicketForm form(&c, &presenter);
  form.setSubject(QStringLiteral("   "));
  form.setMessage(QStringLiteral("text"));
  // Checked before anything is sent: the result is false, and only the field that is blank after
  // trimming gets an error.
  EXPECT_FALSE(panel::testing::await(form.submitNow()));
  EXPECT_EQ(form.subjectError(), l10n().pleaseInputTicketTitle());
  EXPECT_EQ(form.messageError(), QString());
  // Twenty characters over the limit; the setter cuts the text instead of refusing it.
  form.setSubject(QString(NewTicketForm::kSubjectLimit + 20, u'x'));
  EXPECT_EQ(form.subject().size(), NewTicketForm::kSubjectLimit);
  EXPECT_EQ(form.subjectError(), QString());  // editing clears it
  // A level out of range is not taken over, and the level stays at 0.
  form.setLevel(7);
  EXPECT_EQ(form.level(), 0);
  EXPECT_EQ(requestsTo("user/ticket/save", "public/ticket/"), 0u);
}

TEST_P(SupportPages, TheTrafficChartHoldsThirtyBarsOfTheSeededDays) {
  TrafficDetailModel traffic(&c, &presenter);
  traffic.start();
  ASSERT_TRUE(pumpUntil([&] { return !traffic.loader()->loading(); }));
  ASSERT_EQ(traffic.rows().size(), 30);
  const QVariantList chart = traffic.chart();
  ASSERT_EQ(chart.size(), 30);
  // The panel seeds (k + 1) MiB up and 4 (k + 1) MiB down for the day k days ago.
  for (int j = 0; j < 30; ++j) {
    // Bars run from oldest to newest, the opposite of the rows: bar 0 is 29 days ago with 30 * 5
    // MiB, bar 29 is today with 5 MiB.
    const QVariantMap bar = chart[j].toMap();
    const int daysAgo = 29 - j;
    EXPECT_EQ(bar.value(QStringLiteral("value")).toDouble(), (daysAgo + 1) * 5.0 * 1048576) << j;
    EXPECT_EQ(bar.value(QStringLiteral("label")).toString(),
              QDate::currentDate().addDays(-daysAgo).toString(QStringLiteral("MM-dd")));
  }
  // Rows come newest first, as the panel client gives them.
  const QVariantMap first = traffic.rows().front().toMap();
  EXPECT_EQ(first.value(QStringLiteral("dateText")), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
  EXPECT_EQ(first.value(QStringLiteral("totalText")), QStringLiteral("5.00 MB"));
  // The oldest row holds 30 + 120 MiB, the same sum as the first bar.
  EXPECT_EQ(traffic.rows().back().toMap().value(QStringLiteral("totalText")), QStringLiteral("150.00 MB"));
  EXPECT_EQ(first.value(QStringLiteral("rateText")), ppanel() ? QStringLiteral("1.0x") : QStringLiteral("1.00x"));

  // The action stays busy 500 ms after its load.
  traffic.refresh();
  ASSERT_TRUE(pumpUntil([&] { return !traffic.loader()->loading(); }));
  // The busy state outlasts the loading state, and its 500 ms run on the virtual clock, so it
  // cannot end before the steps below.
  EXPECT_TRUE(traffic.busy());
  advance(499);
  EXPECT_TRUE(traffic.busy());
  advance(1);
  EXPECT_TRUE(pumpUntil([&] { return !traffic.busy(); }));
}

TEST_P(SupportPages, KnowledgeCategoriesComeInDocumentOrderPerLanguage) {
  // Changes the locale in the app settings, from which the model derives the language it asks for.
  const auto setLocale = [&](const char* locale) {
    c.update(state::appSettingProvider, [locale](AppSettingProps p) {
      p.locale = QString::fromUtf8(locale);
      return p;
    });
  };
  KnowledgeCentreModel knowledge(&c, &presenter);
  setLocale("zh_CN");
  knowledge.start();
  ASSERT_TRUE(pumpUntil([&] { return !knowledge.loader()->loading(); }));
  const QStringList all{
      u"Getting started"_qs, u"Troubleshooting"_qs, u"Billing"_qs, u"故障排除"_qs, u"入门"_qs, u"默认"_qs};
  // ppanel hands over the categories of all languages whatever the setting, so both locales give
  // this list. v2board filters by the language in the query and returns only the matching ones.
  EXPECT_EQ(knowledge.categoryNames(), ppanel() ? all : QStringList({u"故障排除"_qs, u"入门"_qs}));
  if (!ppanel()) {
    EXPECT_EQ(panel.requests(path("user/knowledge/fetch", ""))[0]["query"], "language=zh-CN");
  }

  setLocale("en");
  knowledge.refresh();
  ASSERT_TRUE(pumpUntil([&] { return !knowledge.loader()->loading(); }));
  EXPECT_EQ(knowledge.categoryNames(),
            ppanel() ? all : QStringList({u"Getting started"_qs, u"Troubleshooting"_qs, u"Billing"_qs}));

  // Search keeps the categories that hold a matching title, in the same order.
  knowledge.setQuery(QStringLiteral("SIGN"));
  const QVariantList found = knowledge.categories();
  ASSERT_EQ(found.size(), 1);
  EXPECT_EQ(found[0].toMap().value(QStringLiteral("name")), QStringLiteral("Getting started"));
  // Counts the matching articles, not all that the category holds.
  EXPECT_EQ(found[0].toMap().value(QStringLiteral("count")), 1);
  const QVariantMap row = found[0].toMap().value(QStringLiteral("articles")).toList()[0].toMap();
  EXPECT_EQ(row.value(QStringLiteral("title")), QStringLiteral("Sign in"));
  EXPECT_EQ(row.value(QStringLiteral("ageText")), l10n().daysAgo(1));
  knowledge.setQuery(QString());
  // An empty query brings back every category without another load.
  EXPECT_EQ(knowledge.categories().size(), knowledge.categoryNames().size());
}

TEST_P(SupportPages, TheRichArticleComesWithItsTableImageAndScriptForTheViewToClean) {
  c.update(state::appSettingProvider, [](AppSettingProps p) {
    p.locale = QStringLiteral("en");
    return p;
  });
  KnowledgeArticleModel article(&c, &presenter);
  article.setArticleId(9);
  article.start();
  ASSERT_TRUE(pumpUntil([&] { return !article.loader()->loading(); }));
  ASSERT_TRUE(article.hasArticle()) << article.loader()->error().toStdString();
  EXPECT_EQ(article.title(), QStringLiteral("Speeds by region"));
  EXPECT_EQ(article.category(), QStringLiteral("Troubleshooting"));
  EXPECT_TRUE(article.body().contains(QStringLiteral("<table>")));
  // The image address is expected in full, with the panel's origin, so a view can load it without
  // knowing where the article came from.
  EXPECT_TRUE(article.body().contains(panel.origin() + QStringLiteral("/oss/pages/route-map.png")));
  EXPECT_EQ(article.timeText().size(), 16);  // yyyy-MM-dd HH:mm

  // The panel has no such article; the page must end with an error text and not hang in its
  // loading state.
  article.setArticleId(99);
  article.refresh();
  ASSERT_TRUE(pumpUntil([&] { return !article.loader()->loading(); }));
  EXPECT_FALSE(article.loader()->error().isEmpty());
  EXPECT_FALSE(article.loader()->error().contains(QStringLiteral("Exception: ")));
}

TEST_P(SupportPages, NoticesListEveryShownOneAndForcedRefreshesAreGuarded) {
  NoticesModel notices(&c, &presenter);
  notices.start();
  ASSERT_TRUE(pumpUntil([&] { return !notices.loader()->loading(); }));
  const QVariantList list = notices.notices();
  ASSERT_EQ(list.size(), 3);  // the web site's notice too, not the hidden draft
  QStringList titles;
  for (const auto& n : list) titles << n.toMap().value(QStringLiteral("title")).toString();
  EXPECT_TRUE(titles.contains(QStringLiteral("Website news")));
  EXPECT_FALSE(titles.contains(QStringLiteral("Hidden draft")));
  EXPECT_EQ(list[0].toMap().value(QStringLiteral("dateText")).toString().size(), 10);
  // Cards are opened by their position in the list, here the second one.
  notices.toggle(1);
  EXPECT_TRUE(notices.notices()[1].toMap().value(QStringLiteral("expanded")).toBool());

  notices.refresh();
  // An accepted refresh shows as refreshing at once, so the wait below cannot end before it has
  // begun.
  EXPECT_TRUE(notices.loader()->refreshing());
  ASSERT_TRUE(pumpUntil([&] { return !notices.loader()->refreshing(); }));
  EXPECT_FALSE(notices.notices()[1].toMap().value(QStringLiteral("expanded")).toBool());  // every card closes
  // The dashboard's notices were renewed by the same refresh.
  const auto dashboardNotices = c.read(panel::clientNoticesProvider);
  ASSERT_TRUE(dashboardNotices.hasData());
  EXPECT_FALSE(dashboardNotices.value->empty());
  // Taken before the refused press: the total must not change, since the guard answers with a
  // notice and sends nothing.
  const size_t asked = panel.requests().size();
  notices.refresh();
  EXPECT_TRUE(noticed(l10n().noRefresh()));
  EXPECT_EQ(panel.requests().size(), asked);
  advance(2000);
  notices.refresh();
  EXPECT_TRUE(notices.loader()->refreshing());
  EXPECT_TRUE(pumpUntil([&] { return !notices.loader()->refreshing(); }));
}

TEST_P(SupportPages, TheMorePageListsTheLinksItMayShow) {
  MoreLinksModel more(&c, &presenter);
  more.start();
  ASSERT_TRUE(pumpUntil([&] { return !more.loader()->loading(); }));
  ASSERT_EQ(more.loader()->error(), QString());
  EXPECT_TRUE(more.hasContent());
  const QVariantList groups = more.groups();
  ASSERT_EQ(groups.size(), 1);
  const QVariantMap help = groups[0].toMap();
  EXPECT_EQ(help.value(QStringLiteral("name")), QStringLiteral("Help"));
  // Only the link marked to be shown.
  ASSERT_EQ(help.value(QStringLiteral("count")), 1);
  const QVariantMap link = help.value(QStringLiteral("links")).toList()[0].toMap();
  EXPECT_EQ(link.value(QStringLiteral("text")), QStringLiteral("Streaming check"));
  // The expected address carries the panel's origin, which differs from run to run, and so cannot
  // be a fixed text.
  EXPECT_EQ(link.value(QStringLiteral("link")), panel.origin() + QStringLiteral("/oss/pages/check.html"));

  more.refresh();
  ASSERT_TRUE(pumpUntil([&] { return !more.loader()->loading(); }));
  // The refresh above was accepted right after start(), so the first load does not take the guard
  // but a refresh does. Hence two requests in all: the first load and one refresh.
  more.refresh();
  EXPECT_TRUE(noticed(l10n().refreshTooFrequent()));
  EXPECT_EQ(panel.requests(QStringLiteral("/oss/more/links.json")).size(), 2u);

  // Whatever made the document unreadable, the page says the configuration could not
  // be had; the links shown stay under it, and Retry reads it again.
  panel.fault({{"path", "/oss/more/links.json"}, {"status", 500}, {"times", 1}});
  advance(MoreLinksModel::kRefreshGuardMs);
  more.refresh();
  ASSERT_TRUE(pumpUntil([&] { return !more.loader()->loading(); }));
  EXPECT_EQ(more.loader()->error(), l10n().cannotGetConfigError());
  // A failed refresh replaces neither the groups nor their number; the error is shown beside them.
  EXPECT_EQ(more.groups().size(), 1);
  advance(MoreLinksModel::kRefreshGuardMs);
  more.refresh();
  ASSERT_TRUE(pumpUntil([&] { return !more.loader()->loading(); }));
  EXPECT_EQ(more.loader()->error(), QString());
}

TEST_P(SupportPages, ThePanelRefreshAsksForTheStatisticsAtMostOnceInFiveMinutes) {
  // The hook is global and captures this fixture, so it must be cleared before the test ends. Keep
  // to EXPECT in between: a failed ASSERT would return early and leave a hook that points to a
  // destroyed container.
  panel::panelRefreshHooks().refreshUserStatistics = [this] { return refreshUserStatistics(c); };
  const char* v2 = "user/getStat";
  const char* pp = "public/user/getStat";
  panel.control("PUT", QStringLiteral("/_control/unpaid-orders"), R"({"count": 2})");
  panel::testing::await(panel::PanelAction::refreshPanelDataSilently(c, false, false));
  EXPECT_EQ(requestsTo(v2, pp), 1u);
  // One statistics request feeds both badges, the unpaid orders set above and the one seeded open
  // ticket.
  EXPECT_EQ(c.read(unpaidOrderCountProvider), 2);
  EXPECT_EQ(c.read(openTicketCountProvider), 1);
  advance(60000);
  panel::testing::await(panel::PanelAction::refreshPanelDataSilently(c, false, false));
  EXPECT_EQ(requestsTo(v2, pp), 1u);
  // With the second argument true the limit is passed over: only 60 s have gone by, yet the
  // request is made.
  panel::testing::await(panel::PanelAction::refreshPanelDataSilently(c, true, false));
  EXPECT_EQ(requestsTo(v2, pp), 2u);
  // Exactly 300000 ms after the last request is enough for an unforced refresh to ask again.
  advance(300000);
  panel::testing::await(panel::PanelAction::refreshPanelDataSilently(c, false, false));
  EXPECT_EQ(requestsTo(v2, pp), 3u);
  panel::panelRefreshHooks() = panel::PanelRefreshHooks{};
}

// Each TEST_P runs once per name. The name selects the dialect of the panel process and, through
// ppanel(), the expected paths and texts; any name other than "ppanel" takes the v2board side.
INSTANTIATE_TEST_SUITE_P(Dialects, SupportPages, ::testing::Values("v2board", "ppanel"));

}  // namespace
}  // namespace qor::support

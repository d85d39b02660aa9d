// Support tickets, knowledge articles, notices, traffic logs and the user
// statistics against the test panel in both dialects.

#include "base/hooks.h"
#include "l10n/app_localizations.h"
#include "panel/content_adapters.h"
#include "panel/notice_client.h"
#include "panel/panel_cells.h"
#include "panel/session.h"
#include "panel_fixture.h"
#include "support/local_zone.h"

namespace qor::panel {
namespace {

using testing::PanelEnvironment;
using testing::TestPanelProcess;

// Local time in a zone east of UTC by a fraction of an hour, so that a local
// midnight is never a UTC one; the panel process started after it shares it.
using ScopedTimeZone = test::LocalZone;

// Every case runs against both dialects with the demo account signed in and an empty request log.
// The tests call ApiService, change the panel's state or plant faults through its control routes,
// and count requests to tell a cached answer from a fetched one. The zone is set before the panel
// starts, and env comes last of the three because it needs the panel's origin.
class Content : public ::testing::TestWithParam<const char*> {
 protected:
  ScopedTimeZone zone{"Asia/Kolkata"};
  TestPanelProcess panel{QString::fromUtf8(GetParam())};
  PanelEnvironment env{{panel.origin() + QStringLiteral("/oss/config/qor.json")}, panel.origin()};
  ApiService& api = ApiService::instance();

  bool ppanel() const { return QString::fromUtf8(GetParam()) == QLatin1String("ppanel"); }
  // Ends with a slash, so the paths given to requestsTo() start without one.
  QString prefix() const { return ppanel() ? QStringLiteral("/v1/") : QStringLiteral("/api/v1/"); }
  // The order matters: the check finds the host that the sign-in goes to, and the log is cleared
  // last, so both leave no trace in the counts of a test.
  void SetUp() override {
    ASSERT_TRUE(testing::await(ConfigService::instance().checkAvailability()));
    testing::await(api.login(QStringLiteral("demo@qor.test"), QStringLiteral("demo123456")));
    panel.control("DELETE", QStringLiteral("/_control/requests"));
  }
  // The count takes in longer paths that begin with the given one; the bare prefix therefore
  // matches every panel route.
  size_t requestsTo(const QString& path) { return panel.requests(prefix() + path).size(); }
  // Accepts a task of any result type. A success gives a marker text, which no expected message
  // equals, so a call that wrongly goes through fails the comparison.
  template <class T>
  QString failureOf(QCoro::Task<T> task) {
    auto r = testing::start(std::move(task));
    EXPECT_TRUE(testing::pumpUntil([&] { return r.done(); }));
    return r.error() ? testing::failureMessage(r.error()) : QStringLiteral("<no failure>");
  }
  // Answers as the support staff by way of the control route, which needs no staff account.
  // Building the body with Json escapes the message.
  void staffReply(qint64 id, const char* message) {
    panel.control("POST", QStringLiteral("/_control/tickets/%1/reply").arg(id),
                  QByteArray::fromStdString(Json{{"message", message}}.dump()));
  }
};

// Returns the first match as a pointer into the caller's list, valid only while that list lives
// and is not changed, or null when no subject matches.
const Ticket* findTicket(const std::vector<Ticket>& list, const QString& subject) {
  for (const auto& t : list)
    if (t.subject == subject) return &t;
  return nullptr;
}

TEST_P(Content, SeededTicketsReadWithTheirStatusAndUnreadReply) {
  const auto tickets = testing::await(api.fetchTickets());
  ASSERT_EQ(tickets.size(), 3u);  // the other account's ticket is not listed
  const Ticket* open = findTicket(tickets, QStringLiteral("Cannot connect from the office"));
  const Ticket* processed = findTicket(tickets, QStringLiteral("Invoice for November"));
  const Ticket* closed = findTicket(tickets, QStringLiteral("Change of plan"));
  ASSERT_TRUE(open && processed && closed);
  // The expected codes are the same for both dialects: status 0 is open, 1 closed and 2 processed,
  // and a reply status of 1 means that the staff has answered.
  EXPECT_EQ(open->status, 0);
  EXPECT_EQ(open->replyStatus, 1);
  EXPECT_EQ(processed->status, 2);
  EXPECT_EQ(closed->status, 1);
  EXPECT_EQ(closed->replyStatus, 0);

  const Ticket detail = testing::await(api.fetchTicketDetail(open->id));
  // The messages are optional in a ticket, so their presence is asserted before they are read.
  ASSERT_TRUE(detail.messages.has_value());
  ASSERT_EQ(detail.messages->size(), 2u);
  EXPECT_TRUE(detail.messages->at(0).isMe);
  EXPECT_EQ(detail.messages->at(0).message, QStringLiteral("Every line times out since this morning."));
  EXPECT_FALSE(detail.messages->at(1).isMe);
}

TEST_P(Content, ATicketIsCreatedAnsweredRepliedAndClosed) {
  // The panel takes one open ticket at a time: the seeded one is closed first.
  const auto seeded = testing::await(api.fetchTickets());
  const Ticket* open = findTicket(seeded, QStringLiteral("Cannot connect from the office"));
  ASSERT_TRUE(open);
  EXPECT_TRUE(testing::await(api.closeTicket(open->id)));

  // The ampersand in the message is deliberate: in a form body it would end the field unless it is
  // escaped. The whole text is compared again further down.
  EXPECT_TRUE(testing::await(
      api.createTicket(QStringLiteral("Slow at night"), 2, QStringLiteral("Speed drops after 22:00 & later."))));
  const Ticket* created = nullptr;
  const auto listed = testing::await(api.fetchTickets());
  created = findTicket(listed, QStringLiteral("Slow at night"));
  ASSERT_TRUE(created);
  // The id is copied because the later steps fetch the ticket anew by its id.
  const qint64 id = created->id;
  EXPECT_EQ(created->status, 0);
  EXPECT_EQ(created->replyStatus, 0);
  // The level is compared for v2board only.
  if (!ppanel()) {
    EXPECT_EQ(created->level, 2);
    // The panel refuses a second message before the staff has answered.
    EXPECT_EQ(failureOf(api.replyTicket(id, QStringLiteral("Any news?"))), QStringLiteral("请等待技术支持回复"));
  }
  staffReply(id, "We are looking into it.");
  // The staff's answer turns the reply status to 1, and the user's own reply below turns it back
  // to 0.
  EXPECT_EQ(testing::await(api.fetchTicketDetail(id)).replyStatus, 1);
  EXPECT_TRUE(testing::await(api.replyTicket(id, QStringLiteral("Thanks, still slow."))));
  Ticket detail = testing::await(api.fetchTicketDetail(id));
  ASSERT_TRUE(detail.messages.has_value());
  // The opening text, the staff's answer and the user's reply, in that order, which makes index 2
  // the user's.
  ASSERT_EQ(detail.messages->size(), 3u);
  EXPECT_EQ(detail.messages->at(0).message, QStringLiteral("Speed drops after 22:00 & later."));
  EXPECT_TRUE(detail.messages->at(2).isMe);
  EXPECT_EQ(detail.replyStatus, 0);

  EXPECT_TRUE(testing::await(api.closeTicket(id)));
  EXPECT_EQ(testing::await(api.fetchTicketDetail(id)).status, 1);
  // Both texts are the panel's own; the client does not stop a reply to a closed ticket by itself.
  EXPECT_EQ(failureOf(api.replyTicket(id, QStringLiteral("One more thing"))),
            ppanel() ? QStringLiteral("ticket is closed") : QStringLiteral("工单已关闭，无法回复"));
}

TEST_P(Content, TicketRefusalsCarryThePanelsText) {
  if (!ppanel()) {
    // A validation error (422) and a business error (500) both give the panel's message.
    EXPECT_EQ(failureOf(api.createTicket(QStringLiteral(" "), 0, QStringLiteral("text"))),
              QStringLiteral("工单主题不能为空"));
    // The demo account still has its seeded open ticket, and that alone makes the panel refuse
    // another one.
    EXPECT_EQ(failureOf(api.createTicket(QStringLiteral("Second"), 0, QStringLiteral("text"))),
              QStringLiteral("存在其他工单尚未处理"));
  } else {
    // An envelope that refuses is a failure even though the status is 200.
    EXPECT_EQ(failureOf(api.createTicket(QStringLiteral(" "), 0, QStringLiteral("text"))),
              QStringLiteral("Invalid Params"));
  }
  // The session ends on the panel only. The client still holds its token, so the next call is sent
  // and it is the panel that refuses it.
  panel.control("POST", QStringLiteral("/_control/expire-tokens"));
  // Both dialects' refusals of an ended session read as the one expiry text.
  EXPECT_EQ(failureOf(api.fetchTickets()), l10n().loginStatusExpired());
}

TEST_P(Content, WithoutASessionNothingIsSent) {
  testing::await(api.clearSavedToken());
  panel.control("DELETE", QStringLiteral("/_control/requests"));
  EXPECT_EQ(failureOf(api.fetchTickets()), l10n().notLoggedInCannotGetTicketList());
  EXPECT_EQ(failureOf(api.createTicket(QStringLiteral("a"), 0, QStringLiteral("b"))),
            l10n().notLoggedInCannotCreateTicket());
  EXPECT_EQ(failureOf(api.closeTicket(1)), l10n().notLoggedInCannotCloseTicket());
  EXPECT_EQ(failureOf(api.fetchNotices()), l10n().notLoggedInCannotGetNotice());
  EXPECT_EQ(failureOf(api.fetchTrafficLogs()), l10n().notLoggedInCannotGetTrafficLog());
  // The statistics give no value here instead of failing like the calls above, so a caller needs
  // no error handling for a signed-out user.
  EXPECT_FALSE(testing::await(api.fetchUserStat()).has_value());
  // Counts every route under the prefix, which shows that each refusal above was made before a
  // request was sent.
  EXPECT_EQ(panel.requests(prefix()).size(), 0u);
}

TEST_P(Content, StatisticsGiveTheBadgeCountsFromOneSharedRequest) {
  // Both calls are started before the event loop is pumped, so the second finds the first still
  // under way and shares its request.
  auto first = testing::start(api.fetchUserStat());
  auto second = testing::start(api.fetchUserStat());
  ASSERT_TRUE(testing::pumpUntil([&] { return first.done() && second.done(); }));
  ASSERT_TRUE(first.value().has_value());
  EXPECT_EQ(*first.value(), (std::vector<qint64>{1, 1, 0}));  // one unpaid order, one open ticket
  EXPECT_EQ(second.value(), first.value());
  EXPECT_EQ(requestsTo(ppanel() ? QStringLiteral("public/user/getStat") : QStringLiteral("user/getStat")), 1u);

  panel.control("PUT", QStringLiteral("/_control/unpaid-orders"), R"({"count": 3})");
  const auto open = findTicket(testing::await(api.fetchTickets()), QStringLiteral("Cannot connect from the office"));
  ASSERT_TRUE(open);
  testing::await(api.closeTicket(open->id));
  // The new counts show that a finished answer is not kept: only calls that overlap share a
  // request.
  EXPECT_EQ(testing::await(api.fetchUserStat()), (std::optional<std::vector<qint64>>{{3, 0, 0}}));
}

TEST_P(Content, KnowledgeCategoriesKeepTheirDocumentOrderInEachLanguage) {
  const KnowledgeListResponse en = testing::await(api.fetchKnowledgeList(QStringLiteral("en")));
  // The categories come back in the order in which they were first put in, not sorted, so the
  // comparisons below check the order too.
  const std::vector<QString> names = en.data.keys();
  if (ppanel()) {
    // One list for every language; a document without tags goes to the default category.
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("Getting started"), QStringLiteral("Troubleshooting"),
                                           QStringLiteral("Billing"), QStringLiteral("故障排除"),
                                           QStringLiteral("入门"), QStringLiteral("默认")}));
  } else {
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("Getting started"), QStringLiteral("Troubleshooting"),
                                           QStringLiteral("Billing")}));
    const KnowledgeListResponse zh = testing::await(api.fetchKnowledgeList(QStringLiteral("zh-CN")));
    EXPECT_EQ(zh.data.keys(), (std::vector<QString>{QStringLiteral("故障排除"), QStringLiteral("入门")}));
  }
  // The unpublished article is left out.
  for (const auto& [name, items] : en.data)
    for (const auto& item : items) EXPECT_NE(item.title, QStringLiteral("Draft article"));
  // get() gives null for a missing category, hence the assertion before the articles are read.
  const auto* started = en.data.get(QStringLiteral("Getting started"));
  ASSERT_TRUE(started);
  ASSERT_EQ(started->size(), 2u);
  // ppanel lists are newest first; v2board keeps the panel's order.
  EXPECT_EQ(started->at(0).title, ppanel() ? QStringLiteral("Sign in") : QStringLiteral("Install the client"));

  const KnowledgeDetailResponse markdown = testing::await(api.fetchKnowledgeDetail(1, QStringLiteral("en")));
  EXPECT_EQ(markdown.data.title, QStringLiteral("Install the client"));
  EXPECT_TRUE(markdown.data.body.startsWith(QStringLiteral("# Install")));
  EXPECT_EQ(markdown.data.language, QStringLiteral("en"));
  const KnowledgeDetailResponse html = testing::await(api.fetchKnowledgeDetail(7, QStringLiteral("zh-CN")));
  // An HTML body arrives with its tags intact; nothing is stripped or converted on the way.
  EXPECT_TRUE(html.data.body.contains(QStringLiteral("<b>打开</b>")));
  EXPECT_EQ(html.data.category, QStringLiteral("入门"));
}

TEST_P(Content, UnknownAndHiddenArticlesFail) {
  if (ppanel()) {
    panel.control("DELETE", QStringLiteral("/_control/requests"));
    // An id of 0 is refused by the client: the caller gets the empty-data text, and the count
    // below shows that no request went out.
    EXPECT_EQ(failureOf(api.fetchKnowledgeDetail(0, QStringLiteral("en"))), l10n().getKnowledgeDetailFailedEmptyData());
    EXPECT_EQ(requestsTo(QStringLiteral("public/document/detail")), 0u);
    // A hidden article is no article, whatever the accepted envelope says.
    EXPECT_EQ(failureOf(api.fetchKnowledgeDetail(5, QStringLiteral("en"))), l10n().getKnowledgeDetailFailedEmptyData());
    // Here the envelope itself refuses, so the panel's text is passed on and not the client's own
    // as for the hidden article.
    EXPECT_EQ(failureOf(api.fetchKnowledgeDetail(99, QStringLiteral("en"))), QStringLiteral("document not found"));
  } else {
    // For the same hidden article v2board answers with HTTP 500, and the client puts the status
    // behind its own text.
    EXPECT_EQ(failureOf(api.fetchKnowledgeDetail(5, QStringLiteral("en"))),
              l10n().getKnowledgeDetailFailed() + QStringLiteral(": HTTP 500"));
  }
}

TEST_P(Content, NoticesAreCachedForAMinuteAndClientNoticesAreTaggedNewestFirst) {
  const auto notices = testing::await(api.fetchNotices());
  // Three notices are shown, and only two of them carry a tag of this client. The filters work on
  // the fetched list and send nothing.
  EXPECT_EQ(filterShownNotices(notices).size(), 3u);
  const auto mine = filterNoticesForCurrentClient(notices);
  ASSERT_EQ(mine.size(), 2u);
  EXPECT_EQ(mine[0]["title"], "New lines");
  EXPECT_EQ(mine[1]["title"], "Maintenance tonight");
  if (ppanel()) {
    // A pinned announcement gets the client tag and then "pinned".
    EXPECT_EQ(mine[0]["tags"], Json::array({"Orvex", "pinned"}));
  }
  // A repeated call within the minute is served from the cache, so the count stays at one. Passing
  // true goes round the cache and makes it two.
  testing::await(api.fetchNotices());
  const QString path = ppanel() ? QStringLiteral("public/announcement/list") : QStringLiteral("user/notice/fetch");
  EXPECT_EQ(requestsTo(path), 1u);
  testing::await(api.fetchNotices(true));
  EXPECT_EQ(requestsTo(path), 2u);
}

TEST_P(Content, ClientNoticesRefreshFillsTheCellAndSessionCleanUpEmptiesItAndTheCache) {
  state::Container cells;
  SessionHooks hooks;
  // The scope is opened before installPanelSessionHooks, which is handed the cells but not the
  // hooks. Through these hooks the clean-up further down reaches the cell.
  HookScope<SessionHooks> installed{hooks};
  installPanelSessionHooks(cells);
  testing::await(api.fetchNotices());
  testing::await(ClientNotices::refresh(cells));
  const auto filled = cells.read(clientNoticesProvider);
  ASSERT_TRUE(filled.hasData());
  ASSERT_EQ(filled.value->size(), 2u);
  EXPECT_EQ(filled.value->at(0)["title"], "New lines");
  const QString path = ppanel() ? QStringLiteral("public/announcement/list") : QStringLiteral("user/notice/fetch");
  EXPECT_EQ(requestsTo(path), 2u);  // the refresh is forced

  // After the clean-up the cell holds an empty list, which is still data, so a screen reading it
  // sees neither an error nor a loading state.
  testing::await(clearLocalPanelSession());
  const auto cleared = cells.read(clientNoticesProvider);
  EXPECT_TRUE(cleared.hasData());
  EXPECT_TRUE(cleared.value->empty());
  testing::await(api.login(QStringLiteral("demo@qor.test"), QStringLiteral("demo123456")));
  testing::await(api.fetchNotices());
  EXPECT_EQ(requestsTo(path), 3u);  // nothing of the previous session was served from the cache

  // A failure is kept in the cell, not thrown.
  panel.fault({{"path", toStd(prefix() + path)}, {"status", 500}, {"body", R"({"message": "down"})"}});
  testing::await(ClientNotices::refresh(cells));
  EXPECT_TRUE(cells.read(clientNoticesProvider).hasError());
}

TEST_P(Content, TrafficLogsAreDatedAtLocalMidnight) {
  const auto logs = testing::await(api.fetchTrafficLogs());
  ASSERT_EQ(logs.size(), 30u);
  const QDate today = QDate::currentDate();
  // Newest first in both dialects (the panel lists v2board days newest first).
  EXPECT_EQ(logs.front().d, 4194304);
  EXPECT_EQ(logs.back().d, 30 * 4194304LL);
  const qint64 midnight = today.startOfDay().toSecsSinceEpoch();
  if (ppanel()) {
    // From the date text: milliseconds of the local midnight.
    EXPECT_EQ(logs.front().recordAt, midnight * 1000);
    // Thirty rows counted from today reach back 29 days. The date is moved by calendar days and
    // then turned into its own midnight, so a change of the clocks in between would not shift it.
    EXPECT_EQ(logs.back().recordAt, today.addDays(-29).startOfDay().toMSecsSinceEpoch());
    EXPECT_EQ(logs.front().serverRate, QStringLiteral("1.0"));
    EXPECT_EQ(panel.requests(QStringLiteral("/v1/public/user/traffic_stats")).back()["query"],
              "user_subscribe_id=11&days=30");
  } else {
    // v2board gives seconds where ppanel above gives milliseconds, and the client does not bring
    // them to one unit. Code that reads recordAt has to allow for both.
    EXPECT_EQ(logs.front().recordAt, midnight);
    EXPECT_EQ(logs.front().serverRate, QStringLiteral("1.00"));
  }
  // The zone is 5:30 ahead of UTC, so local midnight is 18:30 UTC and the remainder is 1800.
  EXPECT_NE(midnight % 3600, 0);  // the zone is not on a whole hour: a UTC midnight would differ
}

TEST_P(Content, TrafficWithoutRowsFails) {
  if (!ppanel()) GTEST_SKIP() << "ppanel answers only";
  const QString path = QStringLiteral("/v1/public/user/traffic_stats");
  struct Case {
    const char* body;
    QString failure;
  };
  // An empty list is a failure with the client's own text, and a refusing envelope fails with the
  // panel's. Rows under "records" are read like those under "list", and a record_at that is
  // present is kept as it came.
  const Case cases[] = {
      {R"({"code": 200, "msg": "success", "data": {"list": []}})", l10n().getTrafficLogFailed()},
      {R"({"code": 200, "msg": "success", "data": {"records": [{"upload": 1, "download": 2, "record_at": 1700000000}]}})",
       QString()},
      {R"({"code": 20001, "msg": "no subscription"})", QStringLiteral("no subscription")},
  };
  for (const auto& c : cases) {
    // Removes the fault of the previous case, so only the body of this one can answer. An empty
    // failure text marks a case that must succeed.
    panel.control("DELETE", QStringLiteral("/_control/faults"));
    panel.fault({{"path", toStd(path)}, {"body", c.body}});
    if (c.failure.isEmpty()) {
      const auto logs = testing::await(api.fetchTrafficLogs());
      ASSERT_EQ(logs.size(), 1u);
      EXPECT_EQ(logs[0].recordAt, 1700000000);
    } else {
      EXPECT_EQ(failureOf(api.fetchTrafficLogs()), c.failure) << c.body;
    }
  }
}

// No name function is given, so the cases are numbered: 0 is v2board and 1 is ppanel.
INSTANTIATE_TEST_SUITE_P(BothDialects, Content, ::testing::Values("v2board", "ppanel"));

// For behaviour that only v2board has; the panel is started without a dialect name and serves the
// /api/v1 routes. The request log is not cleared after the sign-in, so the tests count requests by
// exact route.
struct ContentV2board : ::testing::Test {
  TestPanelProcess panel;
  PanelEnvironment env{{panel.origin() + QStringLiteral("/oss/config/qor.json")}, panel.origin()};
  ApiService& api = ApiService::instance();
  void SetUp() override {
    ASSERT_TRUE(testing::await(ConfigService::instance().checkAvailability()));
    testing::await(api.login(QStringLiteral("demo@qor.test"), QStringLiteral("demo123456")));
  }
};

TEST_F(ContentV2board, NoticesInNotFoundModeAreAnEmptyCachedList) {
  panel.fault({{"path", "/api/v1/user/notice/fetch"}, {"status", 404}, {"body", R"({"message": "Not Found"})"}});
  // A 404 on this route counts as a panel without notices, not as a failure. The empty result is
  // cached like any other, so the second call sends nothing.
  EXPECT_TRUE(testing::await(api.fetchNotices()).empty());
  EXPECT_TRUE(testing::await(api.fetchNotices()).empty());
  EXPECT_EQ(panel.requests(QStringLiteral("/api/v1/user/notice/fetch")).size(), 1u);
}

TEST_F(ContentV2board, NoticesAreKeptSixtySecondsByTheClock) {
  // Created after SetUp has signed in, so just the age of the cached notices is measured with it.
  ScopedVirtualClock clock;
  const QString path = QStringLiteral("/api/v1/user/notice/fetch");
  testing::await(api.fetchNotices());
  clock->advance(10000);
  EXPECT_EQ(testing::await(api.fetchNotices()).size(), 3u);
  EXPECT_EQ(panel.requests(path).size(), 1u);
  // Together with the 10,000 ms above this makes 60,001, one millisecond past the minute, so the
  // next call has to fetch again.
  clock->advance(50001);
  testing::await(api.fetchNotices());
  EXPECT_EQ(panel.requests(path).size(), 2u);
}

TEST_F(ContentV2board, AFetchRunningAtSignOutDoesNotRefillTheCache) {
  const QString path = QStringLiteral("/api/v1/user/notice/fetch");
  // The fault applies once, so only the first fetch is held for 300 ms and the one after the new
  // sign-in is answered normally.
  panel.fault({{"path", toStd(path)}, {"delayMs", 300}, {"times", 1}});
  auto late = testing::start(api.fetchNotices());
  // Signing out has to wait until the request is at the panel; otherwise the fetch might not yet
  // be running when the session ends.
  ASSERT_TRUE(testing::pumpUntil([&] { return panel.requests(path).size() == 1u; }));
  testing::await(clearLocalPanelSession());
  // The late answer must be in before the next fetch, as only then could it have filled the cache
  // again. The second account's fetch still makes a request of its own, so the first user's
  // notices were not kept.
  ASSERT_TRUE(testing::pumpUntil([&] { return late.done(); }));
  testing::await(api.login(QStringLiteral("second@qor.test"), QStringLiteral("second123456")));
  testing::await(api.fetchNotices());
  EXPECT_EQ(panel.requests(path).size(), 2u);
}

TEST_F(ContentV2board, ACloseAnswerOfFalseOrZeroIsAFailedClose) {
  struct Case {
    const char* body;
    bool closed;
  };
  // Only the number 0 and false mean that the ticket was not closed. The text "0" is not treated
  // as a number and counts as closed.
  const Case cases[] = {{R"({"data": 0})", false},
                        {R"({"data": "0"})", true},
                        {R"({"data": false})", false},
                        {R"({"data": true})", true}};
  for (const auto& c : cases) {
    panel.control("DELETE", QStringLiteral("/_control/faults"));
    panel.fault({{"path", "/api/v1/user/ticket/close"}, {"body", c.body}});
    EXPECT_EQ(testing::await(api.closeTicket(1)), c.closed) << c.body;
  }
}

TEST_F(ContentV2board, TrafficAnswersWithAMessageAndNoDataFailWithIt) {
  // v2board also answers an ended session with 403, so this shows that the status alone does not
  // bring up the expiry text; the panel's message is passed on.
  panel.fault(
      {{"path", "/api/v1/user/stat/getTrafficLog"}, {"status", 403}, {"body", R"({"message": "流量记录不可用"})"}});
  auto r = testing::start(api.fetchTrafficLogs());
  ASSERT_TRUE(testing::pumpUntil([&] { return r.done(); }));
  EXPECT_EQ(testing::failureMessage(r.error()), QStringLiteral("流量记录不可用"));
}

// --- Readers without a panel -----------------------------------------------------

TEST(ContentAdapters, PpanelTicketStatusesAndReplyStatus) {
  struct Case {
    qint64 status;
    Json follow;
    qint64 legacy, reply;
  };
  // ppanel's status 3 becomes 2 and 7 becomes 1, while -1 and 0 both become 0. The reply status is
  // 1 when a follow row is not from the user. The sender is compared without regard to case or
  // outer blanks, a row without a sender counts as staff, and an entry that is not an object, like
  // the 5, is skipped.
  const Case cases[] = {
      {3, Json::array(), 2, 0},
      {7, Json::array(), 1, 0},
      {-1, Json::array({{{"from", "System"}, {"type", 2}}}), 0, 1},
      {0, Json::array({{{"from", " User "}}}), 0, 0},
      {0, Json::array({{{"from", "staff"}, {"type", 2}}}), 0, 1},
      {0, Json::array({{{"content", "who?"}}}), 0, 1},
      {0, Json::array({{{"from", "staff"}}, 5}), 0, 1},
  };
  for (const auto& c : cases) {
    const Json row = {{"id", 9}, {"status", c.status}, {"follow", c.follow}};
    const Json legacy = PpanelAdapters::ticketRowToLegacyJson(row);
    EXPECT_EQ(legacy["status"], c.legacy) << c.status;
    EXPECT_EQ(legacy["reply_status"], c.reply) << c.follow.dump();
  }
  // A blank description adds no message; one follow row without ticket id or update time.
  const Json legacy = PpanelAdapters::ticketRowToLegacyJson(
      {{"id", 4}, {"user_id", 2}, {"description", "  "}, {"follow", {{{"content", "hi"}, {"created_at", 77}}}}});
  ASSERT_EQ(legacy["message"].size(), 1u);
  // What the follow row lacks is filled in: the ticket id and user id come from the ticket, 4 and
  // 2, and the update time from the row's own creation time, 77.
  EXPECT_EQ(legacy["message"][0]["ticket_id"], 4);
  EXPECT_EQ(legacy["message"][0]["updated_at"], 77);
  EXPECT_EQ(legacy["message"][0]["user_id"], 2);
  const Json padded = PpanelAdapters::ticketRowToLegacyJson({{"id", 4}, {"description", " word "}});
  // Blanks matter only in deciding whether there is a description; one that has text is kept with
  // them, and it counts as the user's own message.
  EXPECT_EQ(padded["message"][0]["message"], " word ");
  EXPECT_EQ(padded["message"][0]["is_me"], true);
}

TEST(ContentAdapters, DocumentCategoriesAndNoticeTags) {
  EXPECT_EQ(PpanelAdapters::documentCategory({{"tags", Json::array()}}), QStringLiteral("默认"));
  // A name that is present but blank is not replaced by the title, so the default category is
  // used. Only a null name, as in the next line, falls back to the title, which is then trimmed.
  EXPECT_EQ(PpanelAdapters::documentCategory({{"tags", {{{"name", " "}, {"title", "T"}}}}}), QStringLiteral("默认"));
  EXPECT_EQ(PpanelAdapters::documentCategory({{"tags", {{{"name", nullptr}, {"title", " T "}}}}}), QStringLiteral("T"));
  EXPECT_EQ(PpanelAdapters::documentCategory({{"tags", {" Setup "}}}), QStringLiteral("Setup"));

  // A popup announcement is given the client tag, and a single tag text is turned into a list
  // first.
  const Json popup =
      PpanelAdapters::announcementRowToLegacyNoticeJson({{"show", true}, {"popup", true}, {"tags", "news"}});
  EXPECT_EQ(popup["tags"], Json::array({"news", "Orvex"}));
  const Json pinned = PpanelAdapters::announcementRowToLegacyNoticeJson(
      {{"show", 1}, {"pinned", "yes"}, {"tags", {"pinned", "Orvex"}}});
  // The client tag is not added twice, but "pinned" is appended even when the list already has it.
  EXPECT_EQ(pinned["tags"], Json::array({"pinned", "Orvex", "pinned"}));
  const Json plain = PpanelAdapters::announcementRowToLegacyNoticeJson({{"title", "t"}});
  // A row without show and tags gives 0 and an empty list, so the readers after it need not handle
  // missing members.
  EXPECT_EQ(plain["show"], 0);
  EXPECT_EQ(plain["tags"], Json::array());
  // The tag has to match exactly: a different case or a leading blank is enough to miss it.
  EXPECT_FALSE(noticeHasClientTag(Json::array({"orvex", " Orvex"})));
  EXPECT_TRUE(noticeHasClientTag(Json::array({"x", "OpenClash"})));
  EXPECT_FALSE(noticeHasClientTag(Json()));
  // True and 1 count as shown; 0, false and a missing member do not, which leaves two of the five.
  EXPECT_EQ(
      filterShownNotices({{{"show", true}}, {{"show", 1}}, {{"show", 0}}, {{"show", false}}, Json::object()}).size(),
      2u);
}

TEST(ContentAdapters, TrafficRowsAndStatisticLists) {
  ScopedTimeZone zone("America/St_Johns");
  // A record_at of 0 counts as missing, so the date text is used. Only its day matters: the result
  // is the local midnight of that day in milliseconds, whatever the time and the UTC mark say.
  const Json fromDate = PpanelAdapters::trafficLogMapFromRow(
      {{"record_at", 0}, {"date", "2026-03-04T10:00:00Z"}, {"traffic_ratio", 1.5}});
  EXPECT_EQ(fromDate["record_at"], QDate(2026, 3, 4).startOfDay().toMSecsSinceEpoch());
  EXPECT_EQ(fromDate["server_rate"], "1.5");
  // A blank instead of the T after the day, or a month and day without leading zeros, is not read
  // as a date and gives 0.
  EXPECT_EQ(PpanelAdapters::trafficLogMapFromRow({{"date", "2026-03-04 10:00"}})["record_at"], 0);
  EXPECT_EQ(PpanelAdapters::trafficLogMapFromRow({{"date", "2026-3-4"}})["record_at"], 0);
  EXPECT_EQ(PpanelAdapters::trafficLogMapFromRow({{"u", 5}})["server_rate"], "1.0");
  const auto rows =
      PpanelAdapters::trafficLogMapsFromTrafficStatsResponse({{"data", {{"records", {{{"upload", 3}}, 7}}}}});
  // The 7 among the records is not an object and is left out, and the upload of the remaining row
  // is read as "u".
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["u"], 3);

  EXPECT_EQ(ApiService::coerceIntList(Json::array({3, 1, 0})), (std::optional<std::vector<qint64>>{{3, 1, 0}}));
  // Numeric texts with blanks around them and a whole-valued 0.0 are accepted. One unusable entry,
  // such as true in the next check, rejects the whole list instead of being skipped.
  EXPECT_EQ(ApiService::coerceIntList(Json::array({"3", " 1 ", 0.0})), (std::optional<std::vector<qint64>>{{3, 1, 0}}));
  EXPECT_FALSE(ApiService::coerceIntList(Json::array({1, true})).has_value());
  EXPECT_FALSE(ApiService::coerceIntList(Json::object()).has_value());
}

TEST(NoticePopup, KeyAndDateFollowTheScopeAndTheLocalDay) {
  EXPECT_EQ(noticePopupLastReadPrefsKey(QStringLiteral(" demo@qor.test ")),
            QStringLiteral("notice_popup_last_read_date_demo@qor.test"));
  // A blank scope gives the key without a suffix, and the scope above is trimmed, so stray blanks
  // do not make a second key.
  EXPECT_EQ(noticePopupLastReadPrefsKey(QStringLiteral("  ")), QStringLiteral("notice_popup_last_read_date"));
  QTemporaryDir home;
  // The home is redirected before the preferences are reset, so the instance created next reads
  // and writes in the temporary directory and not in the user's real settings.
  AppPath::setHomeForTests(home.path());
  Preferences::resetInstanceForTests();
  ScopedVirtualClock clock;
  // The clock counts microseconds, hence the factor of 1000. It starts at 23:59 local time, one
  // minute before the day changes.
  clock->setNowMicros(QDateTime(QDate(2026, 5, 1), QTime(23, 59)).toMSecsSinceEpoch() * 1000);
  EXPECT_FALSE(testing::await(hasReadNoticePopupToday(QStringLiteral("a@b"))));
  EXPECT_TRUE(testing::await(markNoticePopupReadToday(QStringLiteral("a@b"))));
  EXPECT_TRUE(testing::await(hasReadNoticePopupToday(QStringLiteral("a@b"))));
  // The mark belongs to one scope, so another account still gets the popup on the same day.
  EXPECT_FALSE(testing::await(hasReadNoticePopupToday(QStringLiteral("c@d"))));
  // Two minutes lead from 23:59 to 00:01 of the next day, so the stored date no longer equals
  // today's and the notice counts as unread.
  clock->advance(2 * 60 * 1000);  // past the local midnight
  EXPECT_EQ(noticePopupTodayDateString(), QStringLiteral("2026-05-02"));
  EXPECT_FALSE(testing::await(hasReadNoticePopupToday(QStringLiteral("a@b"))));
  // The real home is restored first and the instance dropped after it, so later tests do not keep
  // preferences tied to the temporary directory, which is deleted when this test ends.
  AppPath::setHomeForTests(std::nullopt);
  Preferences::resetInstanceForTests();
}

}  // namespace
}  // namespace qor::panel

// Support and content routes of both dialects (tickets, knowledge articles,
// notices, traffic logs, user statistics), the IP-information services and the
// controls that play the operator's support staff.

#include <algorithm>

#include <QDateTime>

#include "answers.h"
#include "test_panel.h"

namespace qor::testpanel {

namespace {

// Whole seconds, the unit of every time kept in the content store; the ppanel ticket and document
// answers multiply by 1000 on the way out.
qint64 nowSecs() { return QDateTime::currentSecsSinceEpoch(); }

// Reads a field as text whether the client sent a string or a whole number, so 12 and "12" both
// give "12". A missing key, a body that is no object, or a value of another type gives an empty
// string, which the callers treat as not filled in.
QString text(const Json& j, const char* key) {
  // The key must be known to exist before the lookup below, because operator[] on a const JSON
  // value may not be used with a missing key.
  if (!j.is_object() || !j.contains(key)) return {};
  const Json& v = j[key];
  if (v.is_string()) return toQString(v.get<std::string>());
  if (v.is_number_integer()) return QString::number(v.get<qint64>());
  return {};
}

// Surrounding blanks are ignored. Empty text, trailing letters and numbers too large for 64 bits
// give nullopt instead of 0, so a handler can tell a bad id from a real zero. Negative numbers
// pass; range checks are left to the caller.
std::optional<qint64> integer(const QString& s) {
  bool ok = false;
  const qint64 v = s.trimmed().toLongLong(&ok);
  return ok ? std::optional<qint64>(v) : std::nullopt;
}

// Takes a JSON integer directly and otherwise parses the field's text, so {"id": 3} and {"id":
// "3"} are equal. A fraction such as 1.5 gives nullopt, since text() returns nothing for it.
std::optional<qint64> integer(const Json& j, const char* key) {
  if (j.is_object() && j.contains(key) && j[key].is_number_integer()) return j[key].get<qint64>();
  return integer(text(j, key));
}

// --- Tickets --------------------------------------------------------------------

Json v2TicketJson(const StoredTicket& t, bool withMessages) {
  // A ticket counts as answered when its latest message came from the staff. reply_status becomes
  // 1 only if the ticket is also open (status 0), so a closed ticket reports 0 even when the staff
  // spoke last.
  const bool answered = !t.messages.empty() && !t.messages.back().fromUser;
  Json j = {{"id", t.id},
            {"user_id", 1},
            {"subject", toStd(t.subject)},
            {"level", t.level},
            {"status", t.status},
            {"reply_status", t.status == 0 && answered ? 1 : 0},
            {"created_at", t.createdAt},
            {"updated_at", t.updatedAt}};
  // Only the detail answer carries the messages; the list answer leaves the key out altogether.
  if (withMessages) {
    Json list = Json::array();
    for (const auto& m : t.messages)
      list.push_back({{"id", m.id},
                      {"user_id", m.fromUser ? 1 : 0},
                      {"ticket_id", t.id},
                      {"message", toStd(m.text)},
                      {"created_at", m.createdAt},
                      {"updated_at", m.createdAt},
                      {"is_me", m.fromUser}});
    j["message"] = list;
  }
  return j;
}

// ppanel numbers: 0 pending, 3 processed, 4 closed.
int ppStatus(int status) { return status == 1 ? 4 : status == 2 ? 3 : 0; }

// Splits the one stored message list into ppanel's two parts: the customer's opening message
// becomes the description, the rest become follow entries. POST /public/ticket/ relies on this, as
// it stores the description as an ordinary first message.
Json ppTicketJson(const StoredTicket& t) {
  Json follow = Json::array();
  QString description;
  for (std::size_t i = 0; i < t.messages.size(); ++i) {
    const auto& m = t.messages[i];
    // Only the very first message can be the description. If the staff wrote it, the description
    // stays empty and the message remains in follow, so nothing is lost.
    if (i == 0 && m.fromUser) {
      description = m.text;
      continue;
    }
    follow.push_back({{"id", m.id},
                      {"ticket_id", t.id},
                      {"from", m.fromUser ? "User" : "System"},
                      {"type", m.fromUser ? 1 : 2},
                      {"content", toStd(m.text)},
                      {"created_at", m.createdAt * 1000}});
  }
  return {{"id", t.id},
          {"title", toStd(t.subject)},
          {"description", toStd(description)},
          {"user_id", 1},
          {"status", ppStatus(t.status)},
          {"follow", follow},
          {"created_at", t.createdAt * 1000},
          {"updated_at", t.updatedAt * 1000}};
}

// Counts status 0 only: closed (1) and processed (2) tickets do not stop a customer from opening
// another. Both getStat routes show this same number.
int openTickets(const TestPanel& p, const QString& email) {
  int n = 0;
  for (const auto& t : p.content.tickets) n += t.email == email && t.status == 0 ? 1 : 0;
  return n;
}

// --- Knowledge and notices -------------------------------------------------------

Json articleEntry(const Json& a) {
  // The short form for lists; the body is left out and has to be fetched by article id.
  return {{"id", a["id"]}, {"category", a["category"]}, {"title", a["title"]}, {"updated_at", a["updated_at"]}};
}

// A row without a "show" field counts as hidden.
bool shown(const Json& row) { return row.value("show", 0) == 1; }

// --- Traffic --------------------------------------------------------------------

// One row per day for the last 30 days, newest last, dated at the panel's local midnight.
std::vector<std::pair<QDate, std::pair<qint64, qint64>>> trafficDays() {
  std::vector<std::pair<QDate, std::pair<qint64, qint64>>> out;
  const QDate today = QDate::currentDate();
  // The amounts depend only on a day's age, so tests can compute them. The oldest row (i = 29) has
  // 30 MiB up and 120 MiB down, today's (i = 0) has 1 MiB up and 4 MiB down.
  for (int i = 29; i >= 0; --i) out.push_back({today.addDays(-i), {(i + 1) * 1048576LL, (i + 1) * 4194304LL}});
  return out;
}

}  // namespace

// Puts the store back to its known starting content. Every date is an offset from `now`, and the
// id counters restart at 1, so the seeded ids are the same after each reset. Tickets are seeded in
// a fixed order, which decides their ids: the demo account owns 1 to 3, the other account owns 4.
void ContentStore::reset(qint64 now) {
  const qint64 day = 86400;
  tickets.clear();
  nextTicketId = 1;
  nextMessageId = 1;
  auto seed = [&](const QString& email, const QString& subject, int level, int status, qint64 at,
                  std::vector<std::pair<bool, QString>> messages) {
    // The empty message list is filled by addMessage below, which also moves updatedAt away from
    // the creation time.
    StoredTicket t{nextTicketId++, email, subject, level, status, at, at, {}};
    qint64 when = at;
    // Each message is dated ten minutes after the one before, starting ten minutes after the
    // ticket. With two messages, updatedAt ends at `at` + 1200 seconds.
    for (const auto& [fromUser, body] : messages) addMessage(t, fromUser, body, when += 600);
    tickets.push_back(std::move(t));
  };
  const QString demo = QStringLiteral("demo@qor.test");
  // Open and answered, so v2board reports reply_status 1 and the customer may reply at once. Being
  // open, it also makes POST /user/ticket/save refuse a new ticket for this account until it is
  // closed.
  seed(demo, QStringLiteral("Cannot connect from the office"), 1, 0, now - 2 * day,
       {{true, QStringLiteral("Every line times out since this morning.")},
        {false, QStringLiteral("Please try the line named local-b.")}});
  // Status 2 is the processed state: ppStatus turns it into 3, and openTickets does not count it.
  seed(demo, QStringLiteral("Invoice for November"), 0, 2, now - 10 * day,
       {{true, QStringLiteral("Could I get an invoice?")}, {false, QStringLiteral("Sent to your e-mail address.")}});
  // Status 1 is closed, so replies to this ticket are refused in both dialects.
  seed(demo, QStringLiteral("Change of plan"), 2, 1, now - 40 * day,
       {{true, QStringLiteral("Please move me to the yearly plan.")}});
  // Belongs to another account, so a test can check that the demo account neither lists it nor
  // reaches it by id.
  seed(QStringLiteral("second@qor.test"), QStringLiteral("Someone else's question"), 0, 0, now - day,
       {{true, QStringLiteral("Not for the demo account.")}});

  articles = Json::array();
  qint64 id = 1;
  auto article = [&](const char* language, const char* category, const char* title, const char* body, int showIt,
                     qint64 age, bool tagged = true) {
    // The category doubles as the only tag. Without tags the article still has its category, so
    // v2board groups it as usual while ppanel's list shows an empty tag array.
    Json tags = tagged ? Json::array({category}) : Json::array();
    articles.push_back({{"id", id},
                        {"language", language},
                        {"category", category},
                        {"title", title},
                        {"body", body},
                        {"show", showIt},
                        {"sort", id},
                        {"created_at", now - age - day},
                        {"updated_at", now - age},
                        {"tags", tags}});
    // Ids and sort values follow the order of the calls below; inserting an article in the middle
    // shifts the ids of all later ones.
    ++id;
  };
  article("en", "Getting started", "Install the client", "# Install\n\n1. Download the package.\n2. Open it.", 1,
          5 * day);
  article("en", "Getting started", "Sign in", "<p>Use the <b>e-mail address</b> you registered with.</p>", 1, 1 * day);
  article("en", "Troubleshooting", "No connection", "## Check\n\n- the system proxy\n- the line", 1, 3 * day);
  article("en", "Billing", "Refunds", "<h2>Refunds</h2><p>Within 7 days.</p>", 1, 7 * day);
  // Hidden from both v2board answers, while ppanel lists it with "show" false and leaves the
  // filtering to the client.
  article("en", "Billing", "Draft article", "Not published.", 0, 2 * day);
  article("zh-CN", "故障排除", "无法连接", "## 检查\n\n- 系统代理\n- 线路", 1, 2 * day);
  article("zh-CN", "入门", "安装客户端", "<p>下载安装包后<b>打开</b>即可。</p>", 1, 4 * day);
  article("zh-CN", "入门", "未分类说明", "没有标签的文章。", 1, 6 * day, false);
  // Rich content as operators write it: a table, a picture and a script that must never run.
  article("en", "Troubleshooting", "Speeds by region",
          "<h2>Speeds</h2><table><thead><tr><th>Region</th><th>Speed</th></tr></thead>"
          "<tbody><tr><td>Europe</td><td>fast</td></tr><tr><td>Asia</td><td>medium</td></tr></tbody></table>"
          "<p><img src=\"/oss/pages/route-map.png\" alt=\"Route map\"></p>"
          "<script>document.title = 'scripted';</script><p>See the <a href=\"https://status.qor.test/\">status "
          "page</a>.</p>",
          1, 8 * day);

  notices = Json::array();
  auto notice = [&](const char* title, const char* content, int showIt, Json tags, bool pinned, bool popup,
                    qint64 age) {
    // One row serves both dialects: v2board strips pinned and popup, ppanel leaves out tags and
    // img_url. The id is the size before the insert plus one, so the first notice gets 1.
    notices.push_back({{"id", notices.size() + 1},
                       {"title", title},
                       {"content", content},
                       {"show", showIt},
                       {"img_url", nullptr},
                       {"tags", tags},
                       {"pinned", pinned},
                       {"popup", popup},
                       {"created_at", now - age},
                       {"updated_at", now - age}});
  };
  notice("Maintenance tonight", "<p>Lines restart at <b>02:00</b>.</p>", 1, Json::array({"Orvex"}), false, true,
         2 * day);
  notice("New lines", "Two **new** lines in Europe.", 1, Json::array({"Orvex", "news"}), true, false, 1 * day);
  notice("Website news", "Only on the website.", 1, Json::array({"web"}), false, false, 3 * day);
  // Asks for a popup although it is hidden, so a client that looks at popup without looking at
  // show can be caught.
  notice("Hidden draft", "Not shown.", 0, Json::array({"Orvex"}), false, true, 4 * day);
  // With the seeded tickets, getStat answers [1, 1, 0] for the demo account: unpaid orders, open
  // tickets, invited users.
  unpaidOrders = 1;
  invitedUsers = 0;
}

// Finds a ticket only for its owner. An unknown id and another account's ticket both give null, so
// the caller's answer does not reveal which it was. The pointer leads to the stored ticket itself,
// and changes made through it persist.
StoredTicket* ContentStore::ticket(qint64 id, const QString& owner) {
  for (auto& t : tickets)
    if (t.id == id && t.email.compare(owner, Qt::CaseInsensitive) == 0) return &t;
  return nullptr;
}

// Message ids come from one counter shared by all tickets, so they are unique across the store.
// The status is left alone; a caller that wants the ticket open again must set it.
void ContentStore::addMessage(StoredTicket& t, bool fromUser, const QString& body, qint64 now) {
  t.messages.push_back({nextMessageId++, fromUser, body, now});
  t.updatedAt = now;
}

// Builds the update and link documents, each paired with the path it is served under. `origin` is
// joined directly to paths that begin with a slash, so it must not end in one.
std::vector<std::pair<QString, Json>> seededDocuments(const QString& origin) {
  const Json update = {
      {"version", "1.1.0"},
      {"forceUpdate", 0},
      {"body", "Faster start-up."},
      {"download_url", toStd(origin + QStringLiteral("/oss/download/qor-1.1.0.zip"))},
      {"platforms",
       {{"macos",
         {{"version", "1.1.0"}, {"download_url", toStd(origin + QStringLiteral("/oss/download/qor-1.1.0.dmg"))}}}}}};
  // The nested braces matter: the JSON library makes an object only from a list of pairs that each
  // start with a string, and an array from anything else. The extra layer around the group and
  // around the two links is what makes "groups" and "list" arrays.
  const Json more = {{"groups",
                      {{{"name", "Help"},
                        {"list",
                         {{{"text", "Status page"},
                           {"icon", "info"},
                           {"link", toStd(origin + QStringLiteral("/oss/pages/status.html"))}},
                          {{"text", "Streaming check"},
                           {"icon", "play"},
                           {"link", toStd(origin + QStringLiteral("/oss/pages/check.html"))},
                           {"needConnected", true}}}}}}}};
  return {{QStringLiteral("/oss/update/qor-update.json"), update}, {QStringLiteral("/oss/more/links.json"), more}};
}

namespace {

RouteTable contentV2boardRoutes() {
  RouteTable t;
  // Two answers under one route: with an id, a single ticket with its messages; without one, the
  // account's tickets without messages.
  t["GET /user/ticket/fetch"] = [](TestPanel& p, const Incoming& in) {
    const Account* a = p.accountFor(in);
    if (!a) return v2NoSession();
    const QString idText = in.query.queryItemValue(QStringLiteral("id"));
    if (!idText.isEmpty()) {
      const auto id = integer(idText);
      // An id that is no number is treated like an unknown one, so both get the same refusal.
      StoredTicket* ticket = id ? p.content.ticket(*id, a->email) : nullptr;
      if (!ticket) return v2Failure(QStringLiteral("工单不存在"));
      return v2Data(v2TicketJson(*ticket, true));
    }
    // Tickets are appended as they are created, so walking backwards puts the most recently added
    // first.
    Json list = Json::array();
    for (auto it = p.content.tickets.rbegin(); it != p.content.tickets.rend(); ++it)
      if (it->email == a->email) list.push_back(v2TicketJson(*it, false));
    return v2Data(list);
  };
  t["POST /user/ticket/save"] = [](TestPanel& p, const Incoming& in) {
    const Account* a = p.accountFor(in);
    if (!a) return v2NoSession();
    const QString subject = in.field(QStringLiteral("subject"));
    // A missing level and one that is no number both become nullopt and are refused below; 0 is a
    // valid level, so it cannot stand for "absent".
    const auto level = integer(in.field(QStringLiteral("level")));
    const QString message = in.field(QStringLiteral("message"));
    if (subject.trimmed().isEmpty()) return v2Invalid("subject", QStringLiteral("工单主题不能为空"));
    if (!level || *level < 0 || *level > 2) return v2Invalid("level", QStringLiteral("工单级别格式不正确"));
    if (message.trimmed().isEmpty()) return v2Invalid("message", QStringLiteral("消息不能为空"));
    // One open ticket per account. This comes after the form checks, so an incomplete form gets
    // its 422 even while another ticket is open.
    if (openTickets(p, a->email) > 0) return v2Failure(QStringLiteral("存在其他工单尚未处理"));
    StoredTicket ticket{p.content.nextTicketId++, a->email, subject, int(*level), 0, nowSecs(), nowSecs(), {}};
    // The message must be added before the ticket is moved into the store, because the local
    // object is not usable as a ticket afterwards.
    p.content.addMessage(ticket, true, message, nowSecs());
    p.content.tickets.push_back(std::move(ticket));
    return v2Data(true);
  };
  t["POST /user/ticket/reply"] = [](TestPanel& p, const Incoming& in) {
    const Account* a = p.accountFor(in);
    if (!a) return v2NoSession();
    const auto id = integer(in.field(QStringLiteral("id")));
    const QString message = in.field(QStringLiteral("message"));
    if (!id) return v2Invalid("id", QStringLiteral("工单ID不能为空"));
    if (message.trimmed().isEmpty()) return v2Invalid("message", QStringLiteral("消息不能为空"));
    StoredTicket* ticket = p.content.ticket(*id, a->email);
    if (!ticket) return v2Failure(QStringLiteral("工单不存在"));
    if (ticket->status == 1) return v2Failure(QStringLiteral("工单已关闭，无法回复"));
    // The customer may not write twice in a row: after one reply the next is refused until the
    // staff answers through the /tickets control. A freshly created ticket ends with the
    // customer's own message, so it has to wait too.
    if (!ticket->messages.empty() && ticket->messages.back().fromUser)
      return v2Failure(QStringLiteral("请等待技术支持回复"));
    p.content.addMessage(*ticket, true, message, nowSecs());
    // A reply reopens a processed ticket (2 becomes 0). Closed tickets never get here, as they
    // were refused above.
    ticket->status = 0;
    return v2Data(true);
  };
  t["POST /user/ticket/close"] = [](TestPanel& p, const Incoming& in) {
    const Account* a = p.accountFor(in);
    if (!a) return v2NoSession();
    const auto id = integer(in.field(QStringLiteral("id")));
    if (!id) return v2Invalid("id", QStringLiteral("工单ID不能为空"));
    StoredTicket* ticket = p.content.ticket(*id, a->email);
    if (!ticket) return v2Failure(QStringLiteral("工单不存在"));
    // Closing a ticket that is already closed succeeds again and only renews updatedAt.
    ticket->status = 1;
    ticket->updatedAt = nowSecs();
    return v2Data(true);
  };
  t["GET /user/knowledge/fetch"] = [](TestPanel& p, const Incoming& in) {
    if (!p.accountFor(in)) return v2NoSession();
    // Percent-escapes are fully decoded before the comparison with the article's language, which
    // has to match exactly, including case: "zh-CN" does not match "zh-cn".
    const QString language = in.query.queryItemValue(QStringLiteral("language"), QUrl::FullyDecoded);
    const QString idText = in.query.queryItemValue(QStringLiteral("id"));
    // With an id, the language parameter plays no part. A hidden article is answered as if it did
    // not exist.
    if (!idText.isEmpty()) {
      for (const auto& a : p.content.articles)
        if (QString::number(a["id"].get<qint64>()) == idText && shown(a)) {
          // Works on a copy, since the stored row needs its tags for the ppanel routes.
          Json detail = a;
          detail.erase("tags");
          return v2Data(detail);
        }
      return v2Failure(QStringLiteral("文章不存在"));
    }
    // Groups the visible articles of one language by category. The first article of a category
    // creates its entry as null, and push_back turns that into an array, so no setup per category
    // is needed.
    Json grouped = Json::object();
    for (const auto& a : p.content.articles)
      if (shown(a) && toQString(a["language"].get<std::string>()) == language)
        grouped[a["category"].get<std::string>()].push_back(articleEntry(a));
    // With no match the answer is an empty array, not an empty object, so a client must accept
    // both types under "data".
    return grouped.empty() ? v2Data(Json::array()) : v2Data(grouped);
  };
  t["GET /user/notice/fetch"] = [](TestPanel& p, const Incoming& in) {
    if (!p.accountFor(in)) return v2NoSession();
    Json list = Json::array();
    for (const auto& n : p.content.notices)
      if (shown(n)) {
        // A copy again: pinned and popup belong to the ppanel answer and must stay in the store.
        Json row = n;
        row.erase("pinned");
        row.erase("popup");
        list.push_back(row);
      }
    // Built by hand because v2Data has no place for "total" next to "data".
    return Reply::json({{"data", list}, {"total", list.size()}});
  };
  t["GET /user/stat/getTrafficLog"] = [](TestPanel& p, const Incoming& in) {
    if (!p.accountFor(in)) return v2NoSession();
    Json list = Json::array();
    const auto days = trafficDays();
    // trafficDays runs from oldest to newest, so the reverse walk puts today first; ppanel's
    // traffic_stats keeps the oldest first.
    for (auto it = days.rbegin(); it != days.rend(); ++it)
      list.push_back({{"u", it->second.first},
                      {"d", it->second.second},
                      {"record_at", it->first.startOfDay().toSecsSinceEpoch()},
                      {"user_id", 1},
                      {"server_rate", "1.00"}});
    return v2Data(list);
  };
  t["GET /user/getStat"] = [](TestPanel& p, const Incoming& in) {
    const Account* a = p.accountFor(in);
    if (!a) return v2NoSession();
    // The client reads these by position, so the order is part of the answer: unpaid orders, open
    // tickets, invited users.
    return v2Data(Json::array({p.content.unpaidOrders, openTickets(p, a->email), p.content.invitedUsers}));
  };
  return t;
}

RouteTable contentPpanelRoutes() {
  RouteTable t;
  t["GET /public/ticket/list"] = [](TestPanel& p, const Incoming& in) {
    const Account* a = p.accountFor(in);
    if (!a) return ppNoSession(p, in);
    // A missing or unreadable page parses as 0 and is raised to 1.
    const int page = qMax(1, in.query.queryItemValue(QStringLiteral("page")).toInt());
    // A missing size also parses as 0 and becomes 1, so a client that sends no size gets a single
    // ticket per page.
    const int size = qBound(1, in.query.queryItemValue(QStringLiteral("size")).toInt(), 100);
    Json all = Json::array();
    for (auto it = p.content.tickets.rbegin(); it != p.content.tickets.rend(); ++it)
      if (it->email == a->email) all.push_back(ppTicketJson(*it));
    Json list = Json::array();
    // Cuts the page out of the full list, while "total" still counts all of the account's tickets.
    // With the three seeded demo tickets, page 2 of size 2 starts at index 2 and holds only ticket
    // 1; a page past the end is empty.
    for (int i = (page - 1) * size; i < int(all.size()) && i < page * size; ++i) list.push_back(all[i]);
    return ppOk({{"total", all.size()}, {"list", list}});
  };
  t["GET /public/ticket/detail"] = [](TestPanel& p, const Incoming& in) {
    const Account* a = p.accountFor(in);
    if (!a) return ppNoSession(p, in);
    const auto id = integer(in.query.queryItemValue(QStringLiteral("id")));
    StoredTicket* ticket = id ? p.content.ticket(*id, a->email) : nullptr;
    // Refusals in this dialect travel in an HTTP 200 answer, so the client has to look at "code".
    if (!ticket) return ppRefused(10001, QStringLiteral("ticket not found"));
    return ppOk(ppTicketJson(*ticket));
  };
  t["POST /public/ticket/"] = [](TestPanel& p, const Incoming& in) {
    const Account* a = p.accountFor(in);
    if (!a) return ppNoSession(p, in);
    const Json b = in.jsonBody();
    // Title and description must hold more than blanks. Unlike the v2board form there is no level
    // (0 is stored) and no limit on open tickets.
    if (text(b, "title").trimmed().isEmpty() || text(b, "description").trimmed().isEmpty())
      return ppRefused(400, QStringLiteral("Invalid Params"));
    StoredTicket ticket{p.content.nextTicketId++, a->email, text(b, "title"), 0, 0, nowSecs(), nowSecs(), {}};
    p.content.addMessage(ticket, true, text(b, "description"), nowSecs());
    p.content.tickets.push_back(std::move(ticket));
    return ppOk();
  };
  t["POST /public/ticket/follow"] = [](TestPanel& p, const Incoming& in) {
    const Account* a = p.accountFor(in);
    if (!a) return ppNoSession(p, in);
    const Json b = in.jsonBody();
    // The ticket id may arrive as a number or as numeric text.
    const auto id = integer(b, "ticket_id");
    if (!id || text(b, "content").trimmed().isEmpty()) return ppRefused(400, QStringLiteral("Invalid Params"));
    StoredTicket* ticket = p.content.ticket(*id, a->email);
    if (!ticket) return ppRefused(10001, QStringLiteral("ticket not found"));
    // Only a closed ticket refuses a message here; several customer messages in a row are
    // accepted, unlike in the v2board reply.
    if (ticket->status == 1) return ppRefused(10002, QStringLiteral("ticket is closed"));
    p.content.addMessage(*ticket, true, text(b, "content"), nowSecs());
    return ppOk();
  };
  t["PUT /public/ticket/"] = [](TestPanel& p, const Incoming& in) {
    const Account* a = p.accountFor(in);
    if (!a) return ppNoSession(p, in);
    const Json b = in.jsonBody();
    const auto id = integer(b, "id");
    // Maps the request's number to the stored one. Sending 3 stores 2, which ppStatus shows as 3
    // again; 1 and 4 both store 1, shown as 4. Any other number stores 0, which also reopens a
    // closed ticket.
    const auto status = integer(b, "status");
    if (!id || !status) return ppRefused(400, QStringLiteral("Invalid Params"));
    StoredTicket* ticket = p.content.ticket(*id, a->email);
    if (!ticket) return ppRefused(10001, QStringLiteral("ticket not found"));
    // The client closes with 1; the panel's own numbers are kept for the other states.
    ticket->status = *status == 1 || *status == 4 ? 1 : *status == 3 ? 2 : 0;
    ticket->updatedAt = nowSecs();
    return ppOk();
  };
  t["GET /public/document/list"] = [](TestPanel& p, const Incoming& in) {
    if (!p.accountFor(in)) return ppNoSession(p, in);
    Json list = Json::array();
    // Articles of all languages are listed, hidden ones included, with show turned from 0 or 1
    // into a boolean. There is no paging.
    for (const auto& a : p.content.articles)
      list.push_back({{"id", a["id"]},
                      {"title", a["title"]},
                      {"tags", a["tags"]},
                      {"show", a["show"] == 1},
                      {"updated_at", a["updated_at"].get<qint64>() * 1000}});
    return ppOk({{"total", list.size()}, {"list", list}});
  };
  t["GET /public/document/detail"] = [](TestPanel& p, const Incoming& in) {
    if (!p.accountFor(in)) return ppNoSession(p, in);
    const QString idText = in.query.queryItemValue(QStringLiteral("id"));
    // The id is compared as text, so "3" matches and "03" does not. Hidden articles are returned
    // too, marked by "show" false.
    for (const auto& a : p.content.articles)
      if (QString::number(a["id"].get<qint64>()) == idText)
        return ppOk({{"id", a["id"]},
                     {"title", a["title"]},
                     {"content", a["body"]},
                     {"tags", a["tags"]},
                     {"show", a["show"] == 1},
                     {"created_at", a["created_at"].get<qint64>() * 1000},
                     {"updated_at", a["updated_at"].get<qint64>() * 1000}});
    return ppRefused(10001, QStringLiteral("document not found"));
  };
  t["GET /public/announcement/list"] = [](TestPanel& p, const Incoming& in) {
    if (!p.accountFor(in)) return ppNoSession(p, in);
    // Without a size the client gets one announcement, and never more than 100.
    const int size = qBound(1, in.query.queryItemValue(QStringLiteral("size")).toInt(), 100);
    Json list = Json::array();
    for (const auto& n : p.content.notices) {
      if (int(list.size()) >= size) break;
      // Hidden notices are included and use up places within the size. Times go out in seconds
      // here, not multiplied by 1000 as in the document routes.
      list.push_back({{"id", n["id"]},
                      {"title", n["title"]},
                      {"content", n["content"]},
                      {"show", n["show"] == 1},
                      {"pinned", n["pinned"]},
                      {"popup", n["popup"]},
                      {"created_at", n["created_at"]},
                      {"updated_at", n["updated_at"]}});
    }
    return ppOk({{"total", list.size()}, {"list", list}});
  };
  t["GET /public/user/traffic_stats"] = [](TestPanel& p, const Incoming& in) {
    if (!p.accountFor(in)) return ppNoSession(p, in);
    if (in.query.queryItemValue(QStringLiteral("user_subscribe_id")) != QLatin1String("11"))
      return ppRefused(400, QStringLiteral("Invalid Params"));
    // Keeps the request within the 30 rows that trafficDays builds; a larger number would make the
    // start index below negative.
    const int wanted = qBound(1, in.query.queryItemValue(QStringLiteral("days")).toInt(), 30);
    const auto days = trafficDays();
    Json list = Json::array();
    // Takes the last `wanted` rows, oldest first. For 7 days it starts at index 23, six days ago,
    // with 7 MiB up, 28 MiB down and a total of 35 MiB, and ends with today.
    for (int i = int(days.size()) - wanted; i < int(days.size()); ++i)
      list.push_back({{"date", toStd(days[i].first.toString(Qt::ISODate))},
                      {"upload", days[i].second.first},
                      {"download", days[i].second.second},
                      {"total", days[i].second.first + days[i].second.second}});
    return ppOk({{"list", list}});
  };
  t["GET /public/user/getStat"] = [](TestPanel& p, const Incoming& in) {
    const Account* a = p.accountFor(in);
    if (!a) return ppNoSession(p, in);
    return ppOk(Json::array({p.content.unpaidOrders, openTickets(p, a->email), p.content.invitedUsers}));
  };
  return t;
}

RouteTable contentSatelliteRoutes() {
  RouteTable t;
  // Two banner pictures (240x58 PNG), as an operator's image host serves them.
  t["GET /banners/*"] = [](TestPanel&, const Incoming& in) {
    // Static, so the picture is decoded on the first request and reused by later ones.
    static const QByteArray first = QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAPAAAAA6CAIAAAABREMXAAABdElEQVR42u3SUY2EMAAFwJVxAhCAAAQgoAIqoAIqoAIqAAFIQdY5ILnXr81NMh"
        "Lm81OeF1tqTx0LzlRJ1VRL9QUjNVNX6k59hBZaaKGFFlpooYUWWmihhf7PoevzYkvtqWPBmSqpmmqpvmCkZupK3SmhhRZaaKGFFlpooYUWWmih"
        "hRZaaKGFFlpooYUWWmihhRZaaKGF/vrQ7XmxpfbUseBMlVRNtVRfMFIzdaXulNBCCy200EILLbTQQgsttNBCCy200EILLbTQQgsttNBCC/0/Q/"
        "fnxZbaU8eCM1VSNdVSfcFIzdSVulNCCy200EILLbTQQgsttNBCCy200EILLbTQQgsttNBCCy200EIL/fWhx/"
        "NiS+2pY8GZKqmaaqm+YKRm6krdKaGFFlpooYUWWmihhRZaaKGFFlpooYUWWmihhRZaaKGFFlpooYX++"
        "tDzebGl9tSx4EyVVE21VF8wUjN1pe6U0EILLbTQQgsttNBCC/03v62alHIz+buFAAAAAElFTkSuQmCC");
    static const QByteArray second = QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAPAAAAA6CAIAAAABREMXAAABIElEQVR42u3SAQmFMAAFQIMZwAAGMMYPsAALsAALsABLY46fQRgPhYOLcNv923"
        "NKUA1qQT1oBM01NqGFFlpooYUWWmihhRZaaKGFFlpooYUWWmihhRZaaKGFFlpooYUWWmihhRZaaKGFFlpooYUWWmihhRb6FaGPnBJUg1pQDxpB"
        "cw2hhRZaaKGFFlpooYUWWmihhRZaaKGFFlpooYUWWmihhRZaaKGFFlpooYUWWmihhRZaaKGFFlroD4c+"
        "c0pQDWpBPWgEzTWEFlpooYUWWmihhRZaaKGFFlpooYUWWmihhRZaaKGFFlpooYUWWmihhRZaaKGFFlpooYUWWmihhRZa6HeEvnJKUA1qQT1oBM"
        "01hBZaaKGFFlpooYUWWuhn/mabXBB/wF1CAAAAAElFTkSuQmCC");
    // Only the end of the path is compared, so the part between /banners and the file name is
    // free. Any other name gets a 404.
    if (in.path.endsWith(QLatin1String("/1.png"))) return Reply::text(first, "image/png");
    if (in.path.endsWith(QLatin1String("/2.png"))) return Reply::text(second, "image/png");
    return Reply::text("not found", "text/plain", 404);
  };
  // Seven IP-information services, each with its own answer shape.
  const auto service = [](const char* ipKey, const char* countryKey) {
    // The handler keeps bare pointers, not copies, of the two key names. That works because the
    // callers pass string literals, which live as long as the program; a temporary string's buffer
    // would be gone by the time a request arrives.
    return [ipKey, countryKey](TestPanel&, const Incoming&) {
      return Reply::json({{ipKey, "127.0.0.1"}, {countryKey, "LL"}, {"org", "Loopback"}});
    };
  };
  t["GET /ipinfo/a/"] = service("ip", "country_code");
  t["GET /ipinfo/b/"] = service("ip", "cc");
  t["GET /ipinfo/c/json"] = service("ip", "country_code");
  t["GET /ipinfo/d/json"] = service("ip", "cc");
  // The only one that names the address "query" instead of "ip", so a client that knows just one
  // key fails here.
  t["GET /ipinfo/e/json"] = service("query", "countryCode");
  t["GET /ipinfo/f/geoip"] = service("ip", "country_code");
  t["GET /ipinfo/g/json"] = service("ip", "country");
  return t;
}

RouteTable contentControlRoutes() {
  RouteTable t;
  // The support staff answers a ticket: POST /tickets/<id>/reply {"message"}.
  t["POST /tickets/*"] = [](TestPanel& p, const Incoming& in) {
    // For /_control/tickets/3/reply this gives four parts, with the id third. Any other number of
    // parts leaves the id empty and ends in the 404 below.
    const QStringList parts = in.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);  // _control tickets <id> reply
    const auto id = parts.size() == 4 ? integer(parts[2]) : std::nullopt;
    // Searches by id alone, because the staff may answer any account's ticket;
    // ContentStore::ticket would ask for an owner.
    for (auto& ticket : p.content.tickets)
      if (id && ticket.id == *id) {
        p.content.addMessage(ticket, false, text(in.jsonBody(), "message"), nowSecs());
        // A staff answer reopens the ticket whatever its status was. As the last message is now
        // the staff's, v2board reports reply_status 1 and lets the customer reply again.
        ticket.status = 0;
        return Reply::json({{"ok", true}});
      }
    return Reply::json({{"ok", false}}, 404);
  };
  // The operator publishes a notice for this client, newest of all: POST /notices
  // {"title", "content", "popup"}.
  t["POST /notices"] = [](TestPanel& p, const Incoming& in) {
    const Json b = in.jsonBody();
    Json& notices = p.content.notices;
    qint64 newest = 0;
    for (const auto& n : notices) newest = std::max<qint64>(newest, n.value("created_at", qint64(0)));
    // The new notice must be strictly newer than all others, even when two are published within
    // one second: if the newest is dated 1000 and the clock also says 1000, this one gets 1001.
    const qint64 at = std::max(nowSecs(), newest + 1);
    // Continues the numbering of the seeded notices; with four in the store the first published
    // one gets id 5.
    const qint64 id = qint64(notices.size()) + 1;
    notices.push_back({{"id", id},
                       {"title", b.value("title", "")},
                       {"content", b.value("content", "")},
                       {"show", 1},
                       {"img_url", nullptr},
                       {"tags", Json::array({"Orvex"})},
                       {"pinned", false},
                       {"popup", b.value("popup", false)},
                       {"created_at", at},
                       {"updated_at", at}});
    return Reply::json({{"ok", true}, {"id", id}});
  };
  t["PUT /unpaid-orders"] = [](TestPanel& p, const Incoming& in) {
    // Replaces the count that both getStat routes report; a body without "count" sets it to 0. The
    // next reset puts it back to 1.
    p.content.unpaidOrders = in.jsonBody().value("count", 0);
    return Reply::json({{"ok", true}});
  };
  return t;
}

}  // namespace

// Pairs each table with the path prefix that its keys leave out. The ticket control depends on its
// prefix, since it counts _control as the first of four path parts.
std::vector<std::pair<QString, RouteTable>> contentRouteTables() {
  return {{QStringLiteral("/_control"), contentControlRoutes()},
          {QStringLiteral("/api/v1"), contentV2boardRoutes()},
          {QStringLiteral("/v1"), contentPpanelRoutes()},
          {QString(), contentSatelliteRoutes()}};
}

}  // namespace qor::testpanel

// Support tickets, knowledge articles, notices, traffic logs and the user
// statistics, in both dialects. ppanel answers are turned into the v2board shapes.

#include <algorithm>

#include <QUrlQuery>

#include "base/clock.h"
#include "l10n/app_localizations.h"
#include "models/panel/lenient.h"
#include "panel/api_service.h"
#include "panel/content_adapters.h"
#include "panel/panel_requests.h"
#include "panel/ppanel_http.h"

namespace qor::panel {

namespace {

using PpanelAdapters::failureMessage;
using PpanelAdapters::listFromEnvelope;
using PpanelAdapters::mapFromEnvelope;
using requests::failOnServerStatus;
using requests::hasData;
using requests::mapped;
using requests::messageMember;
using requests::runAsPending;

// The text of an envelope that refuses; an accepted envelope's own text
// ("success") is no reason to show as a failure.
std::optional<QString> refusalMessage(const Json& body) {
  if (body.is_object() && PpanelAdapters::isOkEnvelope(body)) return std::nullopt;
  return failureMessage(body);
}

// An empty token counts as signed out, the same as a missing one.
bool signedIn(const ApiService& api) { return api.token() && !api.token()->isEmpty(); }

// The first of `message` and `msg` whose text is not blank.
std::optional<QString> bodyMessage(const Json& body) {
  if (!body.is_object()) return std::nullopt;
  for (const char* k : {"message", "msg"}) {
    // A null or blank message gives way to msg, so {"message": " ", "msg": "busy"} yields "busy".
    // The text is returned untrimmed, and a body that is no object yields nothing.
    auto it = body.find(k);
    if (it == body.end() || it->is_null()) continue;
    const QString t = textForm(*it);
    if (!t.trimmed().isEmpty()) return t;
  }
  return std::nullopt;
}

// anyStatus asks for the response whatever its status, so a caller that sets it has to judge
// resp.status itself; the notices call depends on this to see a 404.
HttpRequest get(QString path, bool anyStatus, std::initializer_list<std::pair<const char*, QString>> query = {}) {
  HttpRequest r;
  r.path = std::move(path);
  if (query.size() > 0) {
    QUrlQuery q;
    // QUrlQuery expects percent-encoded input and leaves a plus sign as it is, so each value is
    // encoded first: "a&b+c" goes in as a%26b%2Bc and can neither split the query nor be read as a
    // space. Keys are added as written.
    for (const auto& [k, v] : query)
      q.addQueryItem(QString::fromLatin1(k), QString::fromLatin1(QUrl::toPercentEncoding(v)));
    r.path += QLatin1Char('?') + q.toString(QUrl::FullyEncoded);
  }
  r.acceptAnyStatus = anyStatus;
  return r;
}

// A form POST that is sent once: a ticket written twice is two tickets.
HttpRequest formPost(QString path, std::initializer_list<std::pair<const char*, QString>> fields) {
  HttpRequest r = requests::formPost(std::move(path), requests::formOf(fields));
  r.extras["noRetry"] = true;
  return r;
}

// --- Tickets -------------------------------------------------------------------

struct TicketTexts {
  // The texts are resolved when a call starts and copied into its coroutine, so one call reports
  // in one language even if the locale changes while it waits. fallback is used only by the
  // v2board paths, which hand it to mapped; the ppanel paths throw the other two.
  QString notSignedIn, serverError, fallback;
};
TicketTexts listTexts() {
  return {l10n().notLoggedInCannotGetTicketList(), l10n().getTicketListFailedServerError(),
          l10n().getTicketListFailed()};
}
TicketTexts detailTexts() {
  return {l10n().notLoggedInCannotGetTicketDetail(), l10n().getTicketDetailFailedServerError(),
          l10n().getTicketDetailFailed()};
}
TicketTexts createTexts() {
  return {l10n().notLoggedInCannotCreateTicket(), l10n().createTicketFailedServerError(), l10n().createTicketFailed()};
}
TicketTexts replyTexts() {
  return {l10n().notLoggedInCannotReplyTicket(), l10n().replyTicketFailedServerError(), l10n().replyTicketFailed()};
}
TicketTexts closeTexts() {
  return {l10n().notLoggedInCannotCloseTicket(), l10n().closeTicketFailedServerError(), l10n().closeTicketFailed()};
}

// A list or detail answer of either dialect: a message without data fails with it.
void failOnMessageWithoutData(const Json& body) {
  // Callers run this before they look at the status, so a ppanel refusal sent as 403 or 500 shows
  // the panel's own words and not the general server error.
  if (auto m = bodyMessage(body); m && !hasData(body)) throw PanelFailure(*m);
}

// The v2board answer of a change (create, reply, close).
bool judgeV2Change(const HttpResponse& resp, const QString& serverError, bool closing) {
  const Json& b = resp.body;
  if (!b.is_object()) throw PanelFailure(serverError);
  // A message is an error when no data comes with it, and for create and reply also when the
  // status is not 200. When closing, a message beside data is passed over; a status other than 200
  // then ends in serverError.
  if (auto m = messageMember(b)) {
    if (!hasData(b) || (!closing && resp.status != 200)) throw PanelFailure(*m);
  }
  if (resp.status == 200 && hasData(b)) {
    // A boolean is the verdict itself, a number refuses only at 0, and other data counts as done:
    // false gives false, 0 gives false, 1 or "ok" gives true.
    const Json& d = b["data"];
    if (d.is_boolean()) return d.get<bool>();
    return !(d.is_number() && d.get<double>() == 0);
  }
  throw PanelFailure(serverError);
}

// A ppanel change counts only when the envelope accepts it.
bool judgePpanelChange(const HttpResponse& resp, const QString& serverError) {
  // There is no false result: the change is accepted or this throws. A 200 whose envelope refuses
  // ends below with the envelope's text, or with serverError when it holds none.
  if (resp.status == 200 && resp.body.is_object() && PpanelAdapters::isOkEnvelope(resp.body)) return true;
  throw PanelFailure(failureMessage(resp.body).value_or(serverError));
}

// ppanel rows pass through the legacy shape first, so Ticket::fromJson is the one parser for both
// dialects.
Ticket ticketFromPpanelRow(const Json& row) { return Ticket::fromJson(PpanelAdapters::ticketRowToLegacyJson(row)); }

// --- Statistics ------------------------------------------------------------------

std::optional<qint64> coerceInt(const Json& e) {
  // Integers are taken directly, because a double is exact only up to 2^53. Fractions are cut
  // toward zero (3.9 gives 3), and text must be a whole number apart from outer spaces: " 12 "
  // gives 12, "12.5" gives nothing.
  if (e.is_number_integer()) return e.get<qint64>();
  if (e.is_number()) return qint64(e.get<double>());
  bool ok = false;
  const qint64 v = textForm(e).trimmed().toLongLong(&ok);
  return ok ? std::optional<qint64>(v) : std::nullopt;
}

}  // namespace

// --- Tickets -----------------------------------------------------------------------

QCoro::Task<std::vector<Ticket>> ApiService::fetchTickets() {
  const TicketTexts t = listTexts();
  // The ppanel path runs outside mapped, so its failures reach the caller as they are thrown here.
  // The v2board path below runs inside mapped, which also gets the fallback text.
  if (isPpanel()) {
    if (!signedIn(*this)) throw PanelFailure(t.notSignedIn);
    // Only the first page is requested, so a user with more than 100 tickets gets the panel's
    // first 100.
    const HttpRequest query = get(QStringLiteral("public/ticket/list"), true,
                                  {{"page", QStringLiteral("1")}, {"size", QStringLiteral("100")}});
    const HttpResponse resp = co_await send(query);
    failOnMessageWithoutData(resp.body);
    // A 200 alone is not enough: an empty body or an envelope without a list ends in serverError,
    // so a broken answer does not look like a user without tickets.
    if (resp.status == 200 && !resp.raw.isEmpty())
      if (auto rows = listFromEnvelope(resp.body)) {
        std::vector<Ticket> out;
        for (const auto& row : *rows)
          if (row.is_object()) out.push_back(ticketFromPpanelRow(row));
        co_return out;
      }
    throw PanelFailure(t.serverError);
  }
  // A lambda coroutine reads its captures through the closure object, so the closure has to live
  // as long as the run. It is therefore moved into mapped and not started here.
  auto op = [this, t]() -> QCoro::Task<std::vector<Ticket>> {
    if (!signedIn(*this)) throw PanelFailure(t.notSignedIn);
    const HttpRequest query = get(QStringLiteral("/user/ticket/fetch"), false);
    const HttpResponse resp = co_await send(query);
    failOnMessageWithoutData(resp.body);
    if (resp.status == 200 && resp.body.is_object() && resp.body.contains("data") && resp.body["data"].is_array()) {
      std::vector<Ticket> out;
      // Rows that are not objects are skipped and do not fail the list: an array of one ticket and
      // a null gives one ticket.
      for (const auto& row : resp.body["data"])
        if (row.is_object()) out.push_back(Ticket::fromJson(row));
      co_return out;
    }
    throw PanelFailure(t.serverError);
  };
  co_return co_await mapped<std::vector<Ticket>>(*this, t.fallback, std::move(op));
}

QCoro::Task<Ticket> ApiService::fetchTicketDetail(qint64 id) {
  const TicketTexts t = detailTexts();
  if (isPpanel()) {
    if (!signedIn(*this)) throw PanelFailure(t.notSignedIn);
    const HttpRequest query = get(QStringLiteral("public/ticket/detail"), true, {{"id", QString::number(id)}});
    const HttpResponse resp = co_await send(query);
    failOnMessageWithoutData(resp.body);
    if (resp.status == 200 && !resp.raw.isEmpty())
      if (auto row = mapFromEnvelope(resp.body)) co_return ticketFromPpanelRow(*row);
    throw PanelFailure(t.serverError);
  }
  auto op = [this, t, id]() -> QCoro::Task<Ticket> {
    if (!signedIn(*this)) throw PanelFailure(t.notSignedIn);
    // The path is the same as for the list; with an id the answer describes one ticket, so data
    // has to be an object here where fetchTickets wants an array.
    const HttpRequest query = get(QStringLiteral("/user/ticket/fetch"), false, {{"id", QString::number(id)}});
    const HttpResponse resp = co_await send(query);
    failOnMessageWithoutData(resp.body);
    if (resp.status == 200 && resp.body.is_object() && resp.body.contains("data") && resp.body["data"].is_object())
      co_return Ticket::fromJson(resp.body["data"]);
    throw PanelFailure(t.serverError);
  };
  co_return co_await mapped<Ticket>(*this, t.fallback, std::move(op));
}

QCoro::Task<bool> ApiService::createTicket(QString subject, int level, QString message) {
  const TicketTexts t = createTexts();
  if (isPpanel()) {
    if (!signedIn(*this)) throw PanelFailure(t.notSignedIn);
    // The ppanel body has no level, so that argument has no effect on this path; only the v2board
    // form below sends it.
    const Json body = {{"title", toStd(subject)}, {"description", toStd(message)}};
    co_return judgePpanelChange(
        co_await send(PpanelHttp::mutatingJsonRequest("POST", QStringLiteral("public/ticket/"), body)), t.serverError);
  }
  // The request lives in this coroutine's frame and op holds a reference to it. That is valid
  // because the frame stays until the wait for mapped ends; op must not be handed to anything that
  // outlives this call.
  const HttpRequest request = formPost(QStringLiteral("/user/ticket/save"),
                                       {{"subject", subject}, {"level", QString::number(level)}, {"message", message}});
  auto op = [this, t, &request]() -> QCoro::Task<bool> {
    if (!signedIn(*this)) throw PanelFailure(t.notSignedIn);
    co_return judgeV2Change(co_await send(request), t.serverError, false);
  };
  co_return co_await mapped<bool>(*this, t.fallback, std::move(op));
}

QCoro::Task<bool> ApiService::replyTicket(qint64 id, QString message) {
  const TicketTexts t = replyTexts();
  if (isPpanel()) {
    if (!signedIn(*this)) throw PanelFailure(t.notSignedIn);
    // The reply states its own origin and type, while the v2board form below carries just the
    // ticket id and the text.
    const Json body = {{"ticket_id", id}, {"from", "user"}, {"type", 0}, {"content", toStd(message)}};
    co_return judgePpanelChange(
        co_await send(PpanelHttp::mutatingJsonRequest("POST", QStringLiteral("public/ticket/follow"), body)),
        t.serverError);
  }
  const HttpRequest request =
      formPost(QStringLiteral("/user/ticket/reply"), {{"id", QString::number(id)}, {"message", message}});
  auto op = [this, t, &request]() -> QCoro::Task<bool> {
    if (!signedIn(*this)) throw PanelFailure(t.notSignedIn);
    co_return judgeV2Change(co_await send(request), t.serverError, false);
  };
  co_return co_await mapped<bool>(*this, t.fallback, std::move(op));
}

QCoro::Task<bool> ApiService::closeTicket(qint64 id) {
  const TicketTexts t = closeTexts();
  if (isPpanel()) {
    if (!signedIn(*this)) throw PanelFailure(t.notSignedIn);
    // On ppanel closing is a status update, sent as PUT to the path createTicket posts to; v2board
    // has a separate path for it.
    const Json body = {{"id", id}, {"status", 1}};
    co_return judgePpanelChange(
        co_await send(PpanelHttp::mutatingJsonRequest("PUT", QStringLiteral("public/ticket/"), body)), t.serverError);
  }
  const HttpRequest request = formPost(QStringLiteral("/user/ticket/close"), {{"id", QString::number(id)}});
  auto op = [this, t, &request]() -> QCoro::Task<bool> {
    if (!signedIn(*this)) throw PanelFailure(t.notSignedIn);
    co_return judgeV2Change(co_await send(request), t.serverError, true);
  };
  co_return co_await mapped<bool>(*this, t.fallback, std::move(op));
}

// --- Knowledge articles ------------------------------------------------------------

QCoro::Task<KnowledgeListResponse> ApiService::fetchKnowledgeList(QString language) {
  if (isPpanel()) {
    // The ppanel list request carries no language; only the v2board query sends it.
    const HttpRequest query = get(QStringLiteral("public/document/list"), true);
    const HttpResponse resp = co_await send(query);
    // Unlike the ticket calls, the status is judged first: any answer other than 200 reports its
    // HTTP number, and a message in its body is not read.
    if (resp.status != 200)
      throw PanelFailure(l10n().getKnowledgeListFailed() + QStringLiteral(": HTTP ") + QString::number(resp.status));
    if (resp.raw.isEmpty()) throw PanelFailure(l10n().getKnowledgeListFailedEmptyResponse());
    // The envelope's message counts only when no map can be read from it, so a text that comes
    // beside usable data does not stop the list.
    if (auto m = failureMessage(resp.body); m && !mapFromEnvelope(resp.body)) throw PanelFailure(*m);
    const Json grouped = PpanelAdapters::documentsEnvelopeToLegacyKnowledgeData(resp.body);
    // The grouped articles are wrapped in data again because KnowledgeListResponse::fromJson is
    // given the v2board envelope on both paths.
    co_return KnowledgeListResponse::fromJson(Json{{"data", grouped}});
  }
  auto op = [this, language]() -> QCoro::Task<KnowledgeListResponse> {
    if (!signedIn(*this)) throw PanelFailure(l10n().notLoggedInCannotGetKnowledgeList());
    const HttpRequest query = get(QStringLiteral("/user/knowledge/fetch"), true, {{"language", language}});
    const HttpResponse resp = co_await send(query);
    if (resp.status != 200)
      throw PanelFailure(l10n().getKnowledgeListFailed() + QStringLiteral(": HTTP ") + QString::number(resp.status));
    if (resp.raw.isEmpty()) throw PanelFailure(l10n().getKnowledgeListFailedEmptyResponse());
    const Json& b = resp.body;
    if (!b.is_object()) throw PanelFailure(l10n().getKnowledgeListFailedFormatError());
    // The message is checked before the missing data, so the panel's own reason wins over the
    // general empty-data text.
    if (auto m = messageMember(b); m && !hasData(b)) throw PanelFailure(*m);
    if (!hasData(b)) throw PanelFailure(l10n().getKnowledgeListFailedEmptyData());
    Json data = b["data"];
    // An array has no category names, so it is read as no articles, whether it is empty or filled.
    // Text, numbers and other non-object data are a format error.
    if (data.is_array()) data = Json::object();
    if (!data.is_object()) throw PanelFailure(l10n().getKnowledgeListFailedFormatError());
    co_return KnowledgeListResponse::fromJson(Json{{"data", data}});
  };
  co_return co_await mapped<KnowledgeListResponse>(*this, l10n().getKnowledgeListFailed(), std::move(op));
}

QCoro::Task<KnowledgeDetailResponse> ApiService::fetchKnowledgeDetail(qint64 id, QString language) {
  if (isPpanel()) {
    // An id of 0 or below fails as empty data without a request being sent.
    if (id < 1) throw PanelFailure(l10n().getKnowledgeDetailFailedEmptyData());
    const HttpRequest query = get(QStringLiteral("public/document/detail"), true, {{"id", QString::number(id)}});
    const HttpResponse resp = co_await send(query);
    if (resp.status != 200)
      throw PanelFailure(l10n().getKnowledgeDetailFailed() + QStringLiteral(": HTTP ") + QString::number(resp.status));
    if (resp.raw.isEmpty()) throw PanelFailure(l10n().getKnowledgeDetailFailedEmptyResponse());
    if (!resp.body.is_object()) throw PanelFailure(l10n().getKnowledgeDetailFailedFormatError());
    // An accepted envelope gives no message here, so a hidden article that comes with the text
    // "success" fails with the empty-data text and not with "success".
    const auto message = refusalMessage(resp.body);
    const auto row = mapFromEnvelope(resp.body);
    // A row without show counts as visible. Only a show that is present and not truthy hides the
    // article, which is then reported like a missing one.
    const bool hidden = row && row->contains("show") && !PpanelAdapters::truthy((*row)["show"]);
    if (!row || hidden) throw PanelFailure(message.value_or(l10n().getKnowledgeDetailFailedEmptyData()));
    // The language is not part of the ppanel request; it is applied here, when the row is turned
    // into the legacy detail.
    co_return KnowledgeDetailResponse::fromJson(
        Json{{"data", PpanelAdapters::documentToLegacyKnowledgeDetail(*row, language)}});
  }
  auto op = [this, id, language]() -> QCoro::Task<KnowledgeDetailResponse> {
    if (!signedIn(*this)) throw PanelFailure(l10n().notLoggedInCannotGetKnowledgeDetail());
    const HttpRequest query =
        get(QStringLiteral("/user/knowledge/fetch"), true, {{"id", QString::number(id)}, {"language", language}});
    const HttpResponse resp = co_await send(query);
    if (resp.status != 200)
      throw PanelFailure(l10n().getKnowledgeDetailFailed() + QStringLiteral(": HTTP ") + QString::number(resp.status));
    if (resp.raw.isEmpty()) throw PanelFailure(l10n().getKnowledgeDetailFailedEmptyResponse());
    const Json& b = resp.body;
    if (!b.is_object()) throw PanelFailure(l10n().getKnowledgeDetailFailedFormatError());
    if (auto m = messageMember(b); m && !hasData(b)) throw PanelFailure(*m);
    if (!hasData(b)) throw PanelFailure(l10n().getKnowledgeDetailFailedEmptyData());
    // Stricter than the list: an array is a format error here, not an empty result.
    if (!b["data"].is_object()) throw PanelFailure(l10n().getKnowledgeDetailFailedFormatError());
    co_return KnowledgeDetailResponse::fromJson(Json{{"data", b["data"]}});
  };
  co_return co_await mapped<KnowledgeDetailResponse>(*this, l10n().getKnowledgeDetailFailed(), std::move(op));
}

// --- Notices -----------------------------------------------------------------------

void ApiService::clearNoticesCache() {
  // The pending fetch is dropped together with the cached list, so the next fetchNotices starts
  // its own request and does not join one from before the clearing. Raising the generation keeps
  // that older request from filling the cache when it ends.
  noticesCache_.reset();
  noticesCachedAt_.reset();
  noticesInFlight_.reset();
  ++noticesGeneration_;
}

QCoro::Task<std::vector<Json>> ApiService::fetchNotices(bool forceRefresh) {
  static constexpr qint64 kNoticeCacheMs = 60000;
  // An entry is served while it is younger than 60000 ms: at an age of 59999 it is returned, at
  // 60000 it is fetched again.
  if (!forceRefresh && noticesCache_ && noticesCachedAt_ && clock().nowMillis() - *noticesCachedAt_ < kNoticeCacheMs) {
    std::vector<Json> copy = *noticesCache_;
    co_return copy;
  }
  // forceRefresh skips only the cache; a forced call still joins a fetch that is already running.
  if (noticesInFlight_ && !noticesInFlight_->isSettled()) {
    // The local copy holds the pending fetch during the wait, since clearNoticesCache may reset
    // the member meanwhile.
    auto running = noticesInFlight_;
    co_return co_await *running;
  }
  // The member is passed along so that calls arriving during this fetch find it in the check above
  // and share its result.
  co_return co_await runAsPending(noticesInFlight_, [this] { return performFetchNotices(); });
}

QCoro::Task<std::vector<Json>> ApiService::performFetchNotices() {
  auto op = [this]() -> QCoro::Task<std::vector<Json>> {
    if (!signedIn(*this)) throw PanelFailure(l10n().notLoggedInCannotGetNotice());
    std::vector<Json> out;
    if (isPpanel()) {
      const HttpRequest query = get(QStringLiteral("public/announcement/list"), true,
                                    {{"page", QStringLiteral("1")}, {"size", QStringLiteral("50")}});
      const HttpResponse resp = co_await send(query);
      // The envelope's own text is preferred; the HTTP number is shown only when it has none.
      if (resp.status != 200) {
        if (auto m = failureMessage(resp.body)) throw PanelFailure(*m);
        throw PanelFailure(l10n().getNoticeFailedServerError() + QStringLiteral(": HTTP ") +
                           QString::number(resp.status));
      }
      out = PpanelAdapters::announcementRowsFromEnvelope(resp.body);
      // Newest first; the stable sort keeps the panel's order among equal times. The comparison
      // reads created_at as an integer without a check, so the adapter has to set it in every row
      // it returns.
      std::stable_sort(out.begin(), out.end(), [](const Json& a, const Json& b) {
        return a["created_at"].get<qint64>() > b["created_at"].get<qint64>();
      });
      co_return out;
    }
    const HttpRequest query = get(QStringLiteral("/user/notice/fetch"), true);
    const HttpResponse resp = co_await send(query);
    // This goes first, and a 404 has to pass through it to be read as an empty list by the next
    // check.
    failOnServerStatus(resp);
    // A panel without notices answers 404: no notices.
    if (resp.status == 404) co_return out;
    const Json& b = resp.body;
    if (!b.is_object()) throw PanelFailure(l10n().getNoticeFailedServerError());
    if (auto m = messageMember(b); m && !hasData(b)) throw PanelFailure(*m);
    if (resp.status != 200 || !hasData(b) || !b["data"].is_array())
      throw PanelFailure(l10n().getNoticeFailedServerError());
    for (const auto& n : b["data"]) {
      // One row that is no object fails the whole fetch, so a partly read list is never cached.
      if (!n.is_object()) throw PanelFailure(l10n().getNoticeFailedServerError());
      out.push_back(n);
    }
    co_return out;
  };
  // Read before the wait. If clearNoticesCache runs meanwhile and raises it from 3 to 4, the
  // numbers differ below: the caller still gets its notices, but they are not cached.
  const int generation = noticesGeneration_;
  std::vector<Json> notices = co_await mapped<std::vector<Json>>(*this, l10n().getNoticeFailed(), std::move(op));
  // A fetch that was running when the session ended does not refill the cache.
  if (generation == noticesGeneration_) {
    // An exception from mapped skips this, so a failed fetch leaves the earlier cache and its time
    // as they were.
    noticesCache_ = notices;
    noticesCachedAt_ = clock().nowMillis();
  }
  co_return notices;
}

// --- Traffic logs ------------------------------------------------------------------

QCoro::Task<std::vector<TrafficLog>> ApiService::fetchTrafficLogs() {
  if (!signedIn(*this)) throw PanelFailure(l10n().notLoggedInCannotGetTrafficLog());
  if (isPpanel()) {
    // ppanel asks for traffic by subscription id. When none is held yet, the subscribe info is
    // fetched for its effect on lastUserSubscribeId, which is then read a second time; without an
    // id no traffic request is sent.
    auto subscribeId = PpanelAdapters::lastUserSubscribeId();
    if (!subscribeId) {
      co_await ppanelHttp().fetchSubscribeInfo();
      subscribeId = PpanelAdapters::lastUserSubscribeId();
    }
    if (!subscribeId) throw PanelFailure(l10n().getTrafficLogFailed());
    const HttpRequest query =
        get(QStringLiteral("public/user/traffic_stats"), true,
            {{"user_subscribe_id", QString::number(*subscribeId)}, {"days", QStringLiteral("30")}});
    const HttpResponse resp = co_await send(query);
    if (resp.status == 200 && !resp.raw.isEmpty()) {
      std::vector<TrafficLog> logs;
      for (const auto& row : PpanelAdapters::trafficLogMapsFromTrafficStatsResponse(resp.body))
        logs.push_back(TrafficLog::fromJson(row));
      if (!logs.empty()) {
        // Newest first by recordAt, with the panel's order kept among equal times. The v2board
        // rows below stay in the order they arrive.
        std::stable_sort(logs.begin(), logs.end(),
                         [](const TrafficLog& a, const TrafficLog& b) { return a.recordAt > b.recordAt; });
        co_return logs;
      }
    }
    throw PanelFailure(refusalMessage(resp.body).value_or(l10n().getTrafficLogFailed()));
  }
  auto op = [this]() -> QCoro::Task<std::vector<TrafficLog>> {
    const HttpRequest query = get(QStringLiteral("/user/stat/getTrafficLog"), true);
    const HttpResponse resp = co_await send(query);
    failOnServerStatus(resp);
    const Json& b = resp.body;
    if (b.is_object() && b.contains("data") && b["data"].is_array()) {
      std::vector<TrafficLog> logs;
      for (const auto& row : b["data"])
        if (row.is_object()) logs.push_back(TrafficLog::fromJson(row));
      co_return logs;
    }
    // Data of the wrong type fails with the general text even when a message came with it; the
    // body's message is used only when there is no data.
    if (b.is_object() && hasData(b)) throw PanelFailure(l10n().getTrafficLogFailed());
    throw PanelFailure(bodyMessage(b).value_or(l10n().getTrafficLogFailed()));
  };
  co_return co_await mapped<std::vector<TrafficLog>>(*this, l10n().getTrafficLogFailed(), std::move(op));
}

// --- User statistics ---------------------------------------------------------------

std::optional<std::vector<qint64>> ApiService::coerceIntList(const Json& value) {
  if (!value.is_array()) return std::nullopt;
  std::vector<qint64> out;
  // All or nothing: dropping one bad value would move the later ones to other positions. [1, "2",
  // 3.7] gives 1, 2, 3, while [1, null, 3] gives no list. An empty array gives an empty list.
  for (const auto& e : value) {
    if (e.is_boolean() || e.is_null() || e.is_structured()) return std::nullopt;
    const auto v = coerceInt(e);
    if (!v) return std::nullopt;
    out.push_back(*v);
  }
  return out;
}

QCoro::Task<std::optional<std::vector<qint64>>> ApiService::fetchUserStat() {
  // Callers that arrive during a fetch share its result. Nothing is kept once it has settled, so
  // the next call sends a new request.
  if (statInFlight_ && !statInFlight_->isSettled()) {
    auto running = statInFlight_;
    co_return co_await *running;
  }
  co_return co_await runAsPending(statInFlight_, [this] { return performFetchUserStat(); });
}

QCoro::Task<std::optional<std::vector<qint64>>> ApiService::performFetchUserStat() {
  using Stat = std::optional<std::vector<qint64>>;
  // Being signed out is an empty result here, not a failure as in the other calls.
  if (!signedIn(*this)) co_return Stat();
  if (isPpanel()) {
    const HttpRequest query = get(QStringLiteral("public/user/getStat"), true);
    const HttpResponse resp = co_await send(query);
    // Only a body that has content but is no object is an error. An empty body, fewer than three
    // values or an unusable value gives an empty result, and the status is not consulted.
    if (!resp.raw.isEmpty() && !resp.body.is_object()) throw PanelFailure(l10n().networkException());
    if (resp.body.is_object() && resp.body.contains("data") && resp.body["data"].is_array() &&
        resp.body["data"].size() >= 3) {
      auto list = coerceIntList(resp.body["data"]);
      if (list) co_return list;
    }
    co_return Stat();
  }
  Stat stat;
  // Any exception on the v2board path leaves stat empty, so the caller sees no statistics; the
  // ppanel branch above lets its exceptions through.
  try {
    const HttpRequest query = get(QStringLiteral("/user/getStat"), true);
    const HttpResponse resp = co_await send(query);
    failOnServerStatus(resp);
    if (resp.body.is_object() && resp.body.contains("data")) {
      auto list = coerceIntList(resp.body["data"]);
      // At least three values are needed: [1, 2] is dropped, [1, 2, 3, 4] is kept whole.
      if (list && list->size() >= 3) stat = std::move(list);
    }
  } catch (...) {
  }
  co_return stat;
}

}  // namespace qor::panel

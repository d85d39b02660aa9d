#include "panel/content_adapters.h"

#include <algorithm>

#include <QDate>
#include <QDateTime>

#include "models/panel/lenient.h"
#include "panel/ppanel_adapters.h"

namespace qor::panel::PpanelAdapters {

namespace {

const Json* present(const Json& obj, const char* key) {
  if (!obj.is_object()) return nullptr;
  auto it = obj.find(key);
  return it == obj.end() || it->is_null() ? nullptr : &*it;
}

// The first of the keys that is present and not null.
const Json* firstPresent(const Json& obj, std::initializer_list<const char*> keys) {
  for (const char* k : keys)
    if (const Json* v = present(obj, k)) return v;
  return nullptr;
}

std::optional<qint64> intOf(const Json& obj, std::initializer_list<const char*> keys) {
  const Json* v = firstPresent(obj, keys);
  return v ? ni(*v) : std::nullopt;
}

Json intOrNull(const Json& obj, const char* key) {
  const auto v = intOf(obj, {key});
  return v ? Json(*v) : Json(nullptr);
}

QString textOf(const Json& obj, std::initializer_list<const char*> keys) {
  const Json* v = firstPresent(obj, keys);
  return v ? textForm(*v) : QString();
}

// A row with a `show` key that is not a true flag is hidden.
bool hiddenRow(const Json& row) {
  auto it = row.find("show");
  return it != row.end() && !truthy(*it);
}

template <class Key>
void sortNewestFirst(std::vector<Json>& rows, Key key) {
  std::stable_sort(rows.begin(), rows.end(), [&](const Json& a, const Json& b) { return key(a) > key(b); });
}

}  // namespace

// --- Tickets ---------------------------------------------------------------------

qint64 mapTicketStatus(qint64 status) {
  if (status < 0) return 0;
  if (status <= 2) return status;
  if (status == 3) return 2;
  return 1;
}

bool followIsFromUser(const Json& follow) {
  const QString from = textOf(follow, {"from"}).trimmed().toLower();
  if (from == QLatin1String("user") || from == QLatin1String("customer") || from == QLatin1String("client"))
    return true;
  const auto type = intOf(follow, {"type"});
  return type && (*type == 0 || *type == 1);
}

qint64 inferTicketReplyStatus(const Json& row) {
  if (mapTicketStatus(intOf(row, {"status"}).value_or(0)) != 0) return 0;
  const Json* follow = present(row, "follow");
  if (!follow || !follow->is_array() || follow->empty()) return 0;
  for (auto it = follow->rbegin(); it != follow->rend(); ++it)
    if (it->is_object()) return followIsFromUser(*it) ? 0 : 1;
  return 0;
}

Json followRowToLegacyMessage(const Json& follow, qint64 ticketId, qint64 userId) {
  const qint64 createdAt = intOf(follow, {"created_at"}).value_or(0);
  return {{"id", intOf(follow, {"id"}).value_or(0)},
          {"user_id", userId},
          {"ticket_id", intOf(follow, {"ticket_id"}).value_or(ticketId)},
          {"message", toStd(textOf(follow, {"content"}))},
          {"created_at", createdAt},
          {"updated_at", intOf(follow, {"updated_at", "created_at"}).value_or(0)},
          {"is_me", followIsFromUser(follow)}};
}

Json ticketRowToLegacyJson(const Json& row) {
  const qint64 id = intOf(row, {"id"}).value_or(0);
  const qint64 userId = intOf(row, {"user_id"}).value_or(0);
  const qint64 createdAt = intOf(row, {"created_at"}).value_or(0);
  Json messages = Json::array();
  const QString description = textOf(row, {"description"});
  if (!description.trimmed().isEmpty())
    messages.push_back({{"id", 0},
                        {"user_id", userId},
                        {"ticket_id", id},
                        {"message", toStd(description)},
                        {"created_at", createdAt},
                        {"updated_at", createdAt},
                        {"is_me", true}});
  if (const Json* follow = present(row, "follow"); follow && follow->is_array())
    for (const auto& f : *follow)
      if (f.is_object()) messages.push_back(followRowToLegacyMessage(f, id, userId));
  return {{"id", id},
          {"user_id", userId},
          {"subject", toStd(textOf(row, {"title", "subject"}))},
          {"level", intOf(row, {"level"}).value_or(0)},
          {"status", mapTicketStatus(intOf(row, {"status"}).value_or(0))},
          {"reply_status", inferTicketReplyStatus(row)},
          {"created_at", createdAt},
          {"updated_at", intOf(row, {"updated_at"}).value_or(0)},
          {"message", messages}};
}

// --- Knowledge articles ----------------------------------------------------------

QString documentCategory(const Json& row) {
  const Json* tags = present(row, "tags");
  if (!tags || !tags->is_array() || tags->empty()) return QString::fromUtf8(kDefaultDocumentCategory);
  const Json& first = tags->front();
  QString name;
  if (first.is_object()) {
    if (const Json* v = firstPresent(first, {"name", "title", "label"})) name = textForm(*v).trimmed();
  } else if (!first.is_null()) {
    name = textForm(first).trimmed();
  }
  return name.isEmpty() ? QString::fromUtf8(kDefaultDocumentCategory) : name;
}

Json documentRowToLegacyKnowledgeItem(const Json& row) {
  return {{"id", intOf(row, {"id"}).value_or(0)},
          {"category", toStd(documentCategory(row))},
          {"title", toStd(textOf(row, {"title"}))},
          {"updated_at", intOrNull(row, "updated_at")}};
}

Json documentToLegacyKnowledgeDetail(const Json& row, const QString& language) {
  const Json* show = present(row, "show");
  return {{"id", intOf(row, {"id"}).value_or(0)},
          {"language", toStd(language)},
          {"category", toStd(documentCategory(row))},
          {"title", toStd(textOf(row, {"title"}))},
          {"body", toStd(textOf(row, {"content", "body"}))},
          {"show", show && truthy(*show) ? 1 : 0},
          {"sort", intOrNull(row, "sort")},
          {"created_at", intOrNull(row, "created_at")},
          {"updated_at", intOrNull(row, "updated_at")}};
}

Json documentsEnvelopeToLegacyKnowledgeData(const Json& body) {
  Json grouped = Json::object();
  const auto rows = body.is_object() ? listFromEnvelope(body) : std::nullopt;
  if (!rows) return grouped;
  for (const auto& row : *rows) {
    if (!row.is_object() || hiddenRow(row)) continue;
    Json item = documentRowToLegacyKnowledgeItem(row);
    grouped[item["category"].get<std::string>()].push_back(std::move(item));
  }
  for (auto& [name, list] : grouped.items()) {
    std::vector<Json> items(list.begin(), list.end());
    sortNewestFirst(items, [](const Json& e) { return e["updated_at"].is_null() ? 0 : e["updated_at"].get<qint64>(); });
    list = Json(items);
  }
  return grouped;
}

// --- Notices ---------------------------------------------------------------------

Json announcementRowToLegacyNoticeJson(const Json& row) {
  Json tags = Json::array();
  auto addTag = [&tags](const QString& t) {
    if (!t.isEmpty() && std::find(tags.begin(), tags.end(), Json(toStd(t))) == tags.end()) tags.push_back(toStd(t));
  };
  if (const Json* raw = present(row, "tags")) {
    if (raw->is_array()) {
      for (const auto& t : *raw)
        if (!t.is_null()) addTag(textForm(t).trimmed());
    } else if (raw->is_string()) {
      addTag(toQString(raw->get<std::string>()).trimmed());
    }
  }
  const Json* popup = present(row, "popup");
  const Json* pinned = present(row, "pinned");
  const bool isPinned = pinned && truthy(*pinned);
  if ((popup && truthy(*popup)) || isPinned) addTag(QString::fromUtf8(kClientNoticeTag));
  if (isPinned) tags.push_back("pinned");
  const Json* show = present(row, "show");
  const Json* img = present(row, "img_url");
  return {{"id", intOf(row, {"id"}).value_or(0)},
          {"title", toStd(textOf(row, {"title"}))},
          {"content", toStd(textOf(row, {"content"}))},
          {"show", show && truthy(*show) ? 1 : 0},
          {"img_url", img ? Json(toStd(textForm(*img))) : Json(nullptr)},
          {"created_at", intOf(row, {"created_at"}).value_or(0)},
          {"updated_at", intOf(row, {"updated_at"}).value_or(0)},
          {"pinned", row.is_object() && row.contains("pinned") ? row["pinned"] : Json(nullptr)},
          {"popup", row.is_object() && row.contains("popup") ? row["popup"] : Json(nullptr)},
          {"tags", tags}};
}

std::vector<Json> announcementRowsFromEnvelope(const Json& body) {
  std::vector<Json> out;
  const auto rows = listFromEnvelope(body);
  if (!rows) return out;
  for (const auto& row : *rows)
    if (row.is_object() && !hiddenRow(row)) out.push_back(announcementRowToLegacyNoticeJson(row));
  return out;
}

// --- Traffic ---------------------------------------------------------------------

namespace {

// The local midnight of a "YYYY-MM-DD..." date text, in milliseconds.
std::optional<qint64> localMidnightOfDateText(const QString& text) {
  if (text.size() < 10) return std::nullopt;
  const QStringList parts = text.section(QLatin1Char('T'), 0, 0).split(QLatin1Char('-'));
  if (parts.size() != 3) return std::nullopt;
  int values[3];
  for (int i = 0; i < 3; ++i) {
    bool ok = false;
    values[i] = parts[i].toInt(&ok);
    if (!ok) return std::nullopt;
  }
  const QDate date(values[0], values[1], values[2]);
  if (!date.isValid()) return std::nullopt;
  return date.startOfDay(Qt::LocalTime).toMSecsSinceEpoch();
}

}  // namespace

Json trafficLogMapFromRow(const Json& row) {
  std::optional<qint64> recordAt = intOf(row, {"record_at", "timestamp"});
  if (!recordAt || *recordAt == 0)
    if (auto fromDate = localMidnightOfDateText(textOf(row, {"date"}))) recordAt = fromDate;
  const Json* rate = firstPresent(row, {"server_rate", "traffic_ratio"});
  return {{"u", intOf(row, {"u", "upload"}).value_or(0)},
          {"d", intOf(row, {"d", "download"}).value_or(0)},
          {"record_at", recordAt.value_or(0)},
          {"server_rate", rate ? toStd(textForm(*rate)) : std::string("1.0")}};
}

std::vector<Json> trafficLogMapsFromTrafficStatsResponse(const Json& body) {
  std::vector<Json> out;
  const Json* data = present(body, "data");
  if (!data) return out;
  const Json* candidate = nullptr;
  if (data->is_array()) {
    candidate = data;
  } else if (data->is_object()) {
    for (const char* k : {"list", "stats", "records", "items", "traffic_stats", "traffic"})
      if (const Json* v = present(*data, k); v && v->is_array()) {
        candidate = v;
        break;
      }
  }
  if (!candidate) return out;
  for (const auto& row : *candidate)
    if (row.is_object()) out.push_back(trafficLogMapFromRow(row));
  return out;
}

}  // namespace qor::panel::PpanelAdapters

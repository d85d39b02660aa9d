#include "models/panel/support.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

#include "models/panel/texts.h"

namespace qor {

QString Ticket::statusText() const { return panel::ticketStatusText(status); }
QString Ticket::levelText() const { return panel::ticketLevelText(level); }

KnowledgeCategories panel::KnowledgeCategoryMap::read(const Json& j) {
  KnowledgeCategories out;
  if (!j.is_object()) return out;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (!it.value().is_array()) continue;
    try {
      out.insert(toQString(it.key()), JsonCodec<std::vector<KnowledgeItem>>::read(it.value()));
    } catch (const JsonReadError& err) {
      jsonFail(it.key() + ": " + err.what());
    }
  }
  return out;
}

namespace {

// Local midnight of a "yyyy-mm-dd..." date in milliseconds; none when the text is
// shorter than a date, is not three whole numbers before any "T", or names no day.
std::optional<qint64> localMidnightOfDate(const QString& text) {
  if (text.size() < 10) return std::nullopt;
  const QStringList parts = text.section(u'T', 0, 0).split(u'-');
  if (parts.size() != 3) return std::nullopt;
  qint64 ymd[3];
  for (int i = 0; i < 3; ++i) {
    const auto v = panel::wholeNumberText(parts[i]);
    if (!v) return std::nullopt;
    ymd[i] = *v;
  }
  if (ymd[0] < -100000 || ymd[0] > 100000 || ymd[1] < 1 || ymd[1] > 12 || ymd[2] < 1 || ymd[2] > 31)
    return std::nullopt;
  const QDate day{int(ymd[0]), int(ymd[1]), int(ymd[2])};
  if (!day.isValid()) return std::nullopt;
  return day.startOfDay(Qt::LocalTime).toMSecsSinceEpoch();
}

}  // namespace

TrafficLog TrafficLog::fromJson(const Json& j) {
  if (!j.is_object()) return TrafficLog{};
  // Both panels' key names: the second of each pair stands in when the first is absent or null.
  Json canonical = j;
  for (const auto& [primary, alternative] :
       {std::pair{"record_at", "timestamp"}, std::pair{"server_rate", "traffic_ratio"}, std::pair{"u", "upload"},
        std::pair{"d", "download"}}) {
    if (panel::absentOrNull(j, primary) && !panel::absentOrNull(j, alternative)) canonical[primary] = j.at(alternative);
  }
  TrafficLog log = qor::fromJson<TrafficLog>(canonical);
  if (log.recordAt == 0 && !panel::absentOrNull(j, "date")) {
    if (const auto ms = localMidnightOfDate(panel::textForm(j.at("date")))) log.recordAt = *ms;
  }
  return log;
}

}  // namespace qor

#pragma once
// The rules of the support and content pages that need no window: the texts of
// times and byte counts, the language the knowledge base is asked in, the clean-up
// of failure texts, the 2 s action guard, the traffic chart's days and the More
// page's tile columns.

#include <cstdint>
#include <exception>
#include <optional>
#include <vector>

#include <QDate>
#include <QString>

#include "models/panel/support.h"

namespace qor::support {

// Byte counts in base 1024 with two decimals: "1023 B", "1.50 KB", "1024.00 KB",
// "5120.00 GB". Nothing above GB; a negative count is shown as bytes.
QString formatBytes(qint64 bytes);

// "yyyy-MM-dd HH:mm" of a Unix time in seconds or milliseconds, local time.
QString formatDateTime(qint64 unixTime);
// The ticket conversation's form: "Unknown time" for 0 or less.
QString formatMessageTime(qint64 unixTime);
// "yyyy-MM-dd" of a Unix time, local time (0 is the epoch's date).
QString formatDate(qint64 unixTime);
// The knowledge list's age of an update: minutes, hours or days ago below 7 days,
// else the date. A time in the future counts as now.
QString relativeAge(qint64 unixTime, qint64 nowMillis);

// The language the knowledge base is asked in, from the interface language setting:
// none (follow the system) and any Chinese but Taiwan's "zh-CN", Taiwan "zh-TW",
// else the bare language code.
QString knowledgeLanguage(const std::optional<QString>& localeSetting);

// The header colour of a ticket card by its level: "error", "secondary" or "primary".
QString levelTone(qint64 level);

// At most one accepted action per interval, on the installed clock's monotonic time.
class ActionGuard {
 public:
  explicit ActionGuard(qint64 intervalMs) : intervalMs_(intervalMs) {}
  // True, and the time taken, when no accepted action lies within the interval.
  bool tryTake();
  // Milliseconds since the last accepted action, or none.
  std::optional<qint64> sinceLast() const;

 private:
  qint64 intervalMs_;
  std::optional<qint64> lastAt_;
};

// One bar of the traffic chart: a local day and the bytes of that day.
struct TrafficDay {
  QDate date;
  qint64 upload = 0;
  qint64 download = 0;
  qint64 total() const { return upload + download; }
};
// The last `days` local days up to `today`, oldest first, each with the traffic
// of the records dated that day (a day without records is 0).
std::vector<TrafficDay> trafficDays(const std::vector<TrafficLog>& logs, const QDate& today, int days = 30);

// The More page's tile columns for an available width, and a tile's width.
int moreColumns(double width);
double moreTileWidth(double width);

}  // namespace qor::support

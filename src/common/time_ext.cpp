#include "common/time_ext.h"

#include <algorithm>
#include <cstdlib>

#include "base/clock.h"
#include "l10n/app_localizations.h"

namespace qor {

namespace {
constexpr std::int64_t kMillisThreshold = 100'000'000'000LL;
constexpr std::int64_t kMaxMillis = 8'640'000'000'000'000LL;
constexpr std::int64_t kMinute = 60'000;
constexpr std::int64_t kHour = 60 * kMinute;
constexpr std::int64_t kDay = 24 * kHour;

QString twoDigits(std::int64_t v) { return QStringLiteral("%1").arg(v, 2, 10, QChar(u'0')); }
}  // namespace

std::int64_t unixEpochToMillis(std::int64_t value) {
  // |value| below the threshold cannot overflow when multiplied by 1000.
  const bool isMillis = value >= kMillisThreshold || value <= -kMillisThreshold;
  return isMillis ? value : value * 1000;
}

QDateTime dateTimeFromUnixEpoch(std::int64_t value) {
  const auto millis = std::clamp(unixEpochToMillis(value), -kMaxMillis, kMaxMillis);
  return QDateTime::fromMSecsSinceEpoch(millis, Qt::LocalTime);
}

QDateTime currentDateTime() { return QDateTime::fromMSecsSinceEpoch(clock().nowMillis(), Qt::LocalTime); }

namespace DateTimeExtension {

QString lastUpdateTimeDesc(const QDateTime& dateTime) {
  const std::int64_t elapsed = clock().nowMillis() - dateTime.toMSecsSinceEpoch();
  // Whole units truncate toward zero, so a time in the future reads as "just now".
  const std::int64_t days = elapsed / kDay;
  const auto& texts = l10n();
  if (days >= 365) return texts.yearsAgo(days / 365);
  if (days >= 30) return texts.monthsAgo(days / 30);
  if (days >= 1) return texts.daysAgo(days);
  const std::int64_t hours = elapsed / kHour;
  if (hours >= 1) return texts.hoursAgo(hours);
  const std::int64_t minutes = elapsed / kMinute;
  if (minutes < 1) return texts.justNow();
  return texts.minutesAgo(minutes);
}

QString showFull(const QDateTime& dateTime) {
  return dateTime.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace DateTimeExtension

namespace Utils {

QString getTimeText(std::int64_t millis) {
  if (millis < 0) return QStringLiteral("00:00:00");
  const std::int64_t totalSeconds = millis / 1000;
  const std::int64_t days = totalSeconds / 86400;
  const std::int64_t hours = (totalSeconds / 3600) % 24;
  const std::int64_t minutes = (totalSeconds / 60) % 60;
  const std::int64_t seconds = totalSeconds % 60;
  const QString clockText = twoDigits(hours) + u':' + twoDigits(minutes) + u':' + twoDigits(seconds);
  if (days > 0) return QString::number(days) + QStringLiteral("d ") + clockText;
  return clockText;
}

}  // namespace Utils

}  // namespace qor

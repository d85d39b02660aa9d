/*
 * Turns panel values into what the pages display: sizes, times, ages, language codes, tones, daily
 * sums and tile widths. Time values go through the shared epoch conversion before they are
 * formatted, and wording comes from the current localization. Apart from ActionGuard, which
 * remembers its last accepted action, nothing here keeps state between calls.
 */
#include "support/support_rules.h"

#include <cmath>

#include "base/clock.h"
#include "common/time_ext.h"
#include "common/utils.h"
#include "l10n/app_localizations.h"

namespace qor::support {

QString formatBytes(qint64 bytes) {
  constexpr double kKb = 1024.0;
  constexpr double kMb = 1024.0 * 1024.0;
  constexpr double kGb = 1024.0 * 1024.0 * 1024.0;
  const auto b = static_cast<double>(bytes);
  // The unit is chosen before rounding: 1536 gives "1.50 KB", while 1048575 is still below kMb and
  // so rounds to "1024.00 KB".
  if (bytes < 1024) return QString::number(bytes) + QStringLiteral(" B");
  if (b < kMb) return QString::number(b / kKb, 'f', 2) + QStringLiteral(" KB");
  if (b < kGb) return QString::number(b / kMb, 'f', 2) + QStringLiteral(" MB");
  return QString::number(b / kGb, 'f', 2) + QStringLiteral(" GB");
}

QString formatDateTime(qint64 unixTime) {
  return dateTimeFromUnixEpoch(unixTime).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString formatMessageTime(qint64 unixTime) {
  if (unixTime <= 0) return l10n().unknownTime();
  const QDateTime at = dateTimeFromUnixEpoch(unixTime);
  if (!at.isValid()) return l10n().timeError();
  return at.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString formatDate(qint64 unixTime) {
  return dateTimeFromUnixEpoch(unixTime).date().toString(QStringLiteral("yyyy-MM-dd"));
}

// Counts elapsed time, not calendar days: 90 minutes is 0 days and 1 hour, so it reads as one hour
// ago, and the date takes over at exactly 7 × 24 hours.
QString relativeAge(qint64 unixTime, qint64 nowMillis) {
  const qint64 at = unixEpochToMillis(unixTime);
  // An update dated after now (a panel clock ahead of ours) reads as just made.
  const qint64 diff = std::max<qint64>(0, nowMillis - at);
  const qint64 days = diff / 86400000;
  if (days == 0) {
    const qint64 hours = diff / 3600000;
    if (hours != 0) return l10n().hoursAgo(hours);
    return l10n().minutesAgo(diff / 60000);
  }
  if (days < 7) return l10n().daysAgo(days);
  const QDate d = dateTimeFromUnixEpoch(unixTime).date();
  return QStringLiteral("%1-%2-%3")
      .arg(d.year())
      .arg(d.month(), 2, 10, QLatin1Char('0'))
      .arg(d.day(), 2, 10, QLatin1Char('0'));
}

QString knowledgeLanguage(const std::optional<QString>& localeSetting) {
  const auto locale = Utils::getLocaleForString(localeSetting);
  if (!locale) return QStringLiteral("zh-CN");
  // A Chinese setting without a country falls to "zh-CN".
  if (locale->language == QLatin1String("zh"))
    return locale->country.value_or(QString()) == QLatin1String("TW") ? QStringLiteral("zh-TW")
                                                                      : QStringLiteral("zh-CN");
  return locale->language;
}

QString levelTone(qint64 level) {
  if (level == 2) return QStringLiteral("error");
  if (level == 1) return QStringLiteral("secondary");
  return QStringLiteral("primary");
}

bool ActionGuard::tryTake() {
  const qint64 now = clock().elapsedMillis();
  // A refused attempt leaves lastAt_ alone, so repeated presses don't extend the wait: with 2000
  // ms, one accepted at 0 refuses 1999 and accepts 2000.
  if (lastAt_ && now - *lastAt_ < intervalMs_) return false;
  lastAt_ = now;
  return true;
}

std::optional<qint64> ActionGuard::sinceLast() const {
  if (!lastAt_) return std::nullopt;
  return clock().elapsedMillis() - *lastAt_;
}

std::vector<TrafficDay> trafficDays(const std::vector<TrafficLog>& logs, const QDate& today, int days) {
  std::vector<TrafficDay> out;
  if (days <= 0) return out;
  out.reserve(static_cast<size_t>(days));
  // Both ends count: 30 days up to 30 March start on 1 March, index 0, and today is index 29.
  // Records outside that range are dropped, and several on one day add up.
  const QDate first = today.addDays(-(days - 1));
  for (int i = 0; i < days; ++i) out.push_back({first.addDays(i), 0, 0});
  for (const auto& log : logs) {
    const QDate d = dateTimeFromUnixEpoch(log.recordAt).date();
    const qint64 index = first.daysTo(d);
    if (index < 0 || index >= days) continue;
    auto& day = out[static_cast<size_t>(index)];
    day.upload += log.u;
    day.download += log.d;
  }
  return out;
}

int moreColumns(double width) {
  // The bounds are exclusive: a width of exactly 1200 gives 7 columns.
  if (width > 1200) return 8;
  if (width > 900) return 7;
  if (width > 600) return 5;
  if (width > 380) return 4;
  return 3;
}

double moreTileWidth(double width) {
  const int n = moreColumns(width);
  // Takes the 8-wide gaps off first: 400 gives 4 columns and (400 - 24) / 4 = 94. Widths too small
  // for the gaps give 0.
  return std::max(0.0, (width - (n - 1) * 8.0) / n);
}

}  // namespace qor::support

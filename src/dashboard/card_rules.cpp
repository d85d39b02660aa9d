/*
 * Turns a subscription record, notices, a country code or a check-in phase into plain values a
 * view can show, without keeping state. subscriptionFacts is the base of the subscription part:
 * actionSection calls it and picks buttons from the result, while expiryText reads the same end
 * through expiryMs. The current time comes in as nowMs, so the same arguments give the same day
 * counts.
 */
#include "dashboard/card_rules.h"

#include <algorithm>
#include <cmath>

#include <QDateTime>

#include "base/record.h"
#include "common/time_ext.h"
#include "kit/rich/notice_markdown.h"

namespace qor::dashboard {

namespace {

constexpr std::int64_t kDayMs = 86400000;
constexpr double kBytesPerGigabyte = 1073741824.0;

// An expiredAt of 0 counts as no end, just like an absent record or field, so subscriptionFacts
// and expiryText agree on which records have one.
std::optional<std::int64_t> expiryMs(const std::optional<SubscribeInfo>& info) {
  if (!info || !info->expiredAt || *info->expiredAt == 0) return std::nullopt;
  return unixEpochToMillis(*info->expiredAt);
}

}  // namespace

SubscriptionFacts subscriptionFacts(const std::optional<SubscribeInfo>& info, std::int64_t nowMs) {
  SubscriptionFacts f;
  f.hasInfo = info.has_value();
  if (info) {
    f.used = info->u + info->d;
    f.total = info->transferEnable;
    // The guard avoids a division by zero and leaves share at 0 without a quota. Use beyond the
    // quota is capped: 15 of 10 bytes gives 1.0, not 1.5.
    if (f.total >= 1) f.share = std::clamp(double(f.used) / double(f.total), 0.0, 1.0);
    f.percent = int(std::floor(f.share * 100.0 + 0.5));
    f.planId = info->plan.id;
    f.noPlan = info->plan.id == 0;
  }
  if (const auto end = expiryMs(info)) {
    f.hasExpiry = true;
    // Integer division truncates toward zero: an end less than a day past is day 0.
    f.daysLeft = (*end - nowMs) / kDayMs;
    // Truncation stretches both ends of this range: 7 days 23 hours ahead is day 7 and still soon,
    // and 12 hours past is day 0, so soon rather than expired. At 36 hours past, daysLeft is -1
    // and expired takes over.
    f.expiringSoon = f.daysLeft >= 0 && f.daysLeft <= 7;
    f.expired = f.daysLeft < 0;
    f.endPassed = *end < nowMs;
  }
  f.statusTone = (f.expiringSoon || f.expired) ? CardTone::error : CardTone::accent;
  // Traffic thresholds come before the status tone, so a share of 0.8 gives warning even when the
  // end is near. Exactly 0.9 is still warning.
  if (f.share > 0.9)
    f.progressTone = CardTone::error;
  else if (f.share > 0.7)
    f.progressTone = CardTone::warning;
  else
    f.progressTone = f.statusTone;
  f.expiryInError = f.expiringSoon || !f.hasInfo || !f.hasExpiry || f.expired;
  // hasExpiry implies a record, so info is dereferenced here only when it holds one.
  if (f.hasExpiry && info->resetDay && !f.expiringSoon && f.daysLeft >= 0) f.resetDayShown = info->resetDay;
  return f;
}

ExpiryText expiryText(const std::optional<SubscribeInfo>& info, std::int64_t nowMs) {
  const auto end = expiryMs(info);
  if (!end) return {QStringLiteral("noExpired"), true};
  // This compares the exact moment, not whole days: an end 12 hours ago already reads "expired"
  // here while SubscriptionFacts::expired is still false.
  if (*end < nowMs) return {QStringLiteral("expired"), true};
  const QDate date = dateTimeFromUnixEpoch(*end).date();
  return {QStringLiteral("%1-%2-%3")
              .arg(date.year())
              .arg(date.month(), 2, 10, QLatin1Char('0'))
              .arg(date.day(), 2, 10, QLatin1Char('0')),
          false};
}

QString gigabytesText(std::int64_t bytes) {
  // The divisor is 1024³, so 1610612736 bytes give "1.50 GB".
  return QString::number(double(bytes) / kBytesPerGigabyte, 'f', 2) + QStringLiteral(" GB");
}

bool showsResetTraffic(const std::optional<SubscribeInfo>& info, std::int64_t nowMs) {
  return qor::shouldShowResetTrafficButton(info ? &*info : nullptr, nowMs);
}

ActionSection actionSection(const std::optional<SubscribeInfo>& info, std::int64_t nowMs, bool storeShown,
                            double availableWidth) {
  const SubscriptionFacts f = subscriptionFacts(info, nowMs);
  bool renewOrBuy = false;
  if (!storeShown)
    renewOrBuy = false;
  else if (f.noPlan)
    renewOrBuy = true;
  else if (f.hasExpiry)
    renewOrBuy = f.expiringSoon || f.daysLeft < 0;
  const bool reset = showsResetTraffic(info, nowMs);
  // Requires reset and a plan, so this button never appears without the reset button before it.
  const bool nextPeriod = info && info->allowNewPeriod && storeShown && !f.noPlan && reset;

  ActionSection s;
  if (renewOrBuy) {
    ActionButton b;
    b.kind = CardButton::renewOrBuy;
    b.emphasize = !f.noPlan && (f.expiringSoon || f.expired);
    b.icon = QStringLiteral("autorenew");
    if (f.noPlan) {
      b.labelKey = QStringLiteral("buyPlan");
      b.icon = QStringLiteral("shopping_cart");
    } else if (f.expired) {
      // A plan reaches these branches only when expiring soon or expired, so the days named below
      // are 1 to 7 and day 0 becomes "todayExpired".
      b.labelKey = QStringLiteral("alreadyExpired");
    } else if (f.daysLeft != 0) {
      b.labelKey = QStringLiteral("remainingDaysPrefix");
      b.labelArgument = f.daysLeft;
    } else {
      b.labelKey = QStringLiteral("todayExpired");
    }
    s.buttons.push_back(b);
  }
  if (reset && !f.noPlan)
    s.buttons.push_back(
        {CardButton::resetTraffic, QStringLiteral("resetTraffic"), std::nullopt, QStringLiteral("refresh"), false});
  if (nextPeriod)
    s.buttons.push_back({CardButton::nextPeriod, QStringLiteral("advanceNextPeriod"), std::nullopt,
                         QStringLiteral("event_repeat"), false});
  s.boxed = s.buttons.size() >= 2;
  // Two buttons at width 400 stand side by side and compact; at 359, or with a third button, they
  // are stacked at normal size.
  s.stacked = s.buttons.size() < 2 || s.buttons.size() >= 3 || availableWidth < 360;
  s.compact = s.boxed && !s.stacked;
  return s;
}

SubscribeInfo withNewPeriod(SubscribeInfo info) {
  info.u = 0;
  info.d = 0;
  info.allowNewPeriod = false;
  return info;
}

QString noticeBarText(const std::vector<Json>& notices) {
  // Only the first entry is considered: if it is malformed or blank the bar stays empty, and later
  // notices are not tried.
  if (notices.empty() || !notices.front().is_object()) return {};
  const Json content = notices.front().value("content", Json());
  if (!content.is_string()) return {};
  const QString trimmed = toQString(content.get<std::string>()).trimmed();
  return trimmed.isEmpty() ? QString() : kit::noticePlainText(trimmed);
}

std::int64_t marqueeCycleMs(double cycleWidth) {
  const double ms = std::round(cycleWidth * 35.0);
  // A width of 2000 gives 70000 ms; 1000 would give 35000 and is raised to 45000.
  return std::clamp<std::int64_t>(std::int64_t(ms), 45000, 180000);
}

QString countryFlag(const QString& code) {
  const QString upper = code.toUpper();
  if (upper.size() != 2) return code;
  QString flag;
  for (const QChar c : upper) {
    // The offset moves 'A' (65) to U+1F1E6, the first regional indicator; "de" becomes U+1F1E9
    // U+1F1EA. These lie beyond 16 bits, hence fromUcs4 rather than a QChar.
    const char32_t indicator = char32_t(c.unicode()) + 127397;
    flag += QString::fromUcs4(&indicator, 1);
  }
  return flag;
}

CheckinView checkinView(CheckinPhase phase, bool hasMessage) {
  CheckinView v;
  // A kept message stays visible while a retry is busy, but is hidden in the ready phase.
  v.showsMessage = hasMessage && phase != CheckinPhase::ready;
  v.showsDescription = !v.showsMessage;
  v.messageIsSuccess = phase == CheckinPhase::done;
  v.showsCheckInButton = phase != CheckinPhase::done;
  v.buttonsEnabled = phase != CheckinPhase::busy;
  v.closeKey = phase == CheckinPhase::done ? QStringLiteral("checkinClose") : QStringLiteral("checkinLater");
  return v;
}

}  // namespace qor::dashboard

/*
 * Turns user, subscription and remote configuration records into ready-to-show values: card texts
 * and flags, menu entries, link targets and form errors. Nothing here keeps state; the current
 * time comes in as a millisecond argument, while texts come from the current localizations.
 * userCard is the centre: it feeds the expiry, traffic and tone helpers and lets later fields
 * build on earlier ones, so its order matters.
 */
#include "account/account_rules.h"

#include <algorithm>
#include <cmath>

#include "common/time_ext.h"
#include "l10n/app_localizations.h"
#include "panel/currency_symbol.h"

namespace qor::account {

namespace {
constexpr qint64 kDayMs = 86400000;
constexpr double kGiB = 1073741824.0;
}  // namespace

QString maskEmail(const QString& email) {
  if (email.isEmpty()) return QString();
  const QStringList parts = email.split(u'@');
  // No "@" or more than one leaves nothing reliable to mask, so the text comes back whole.
  if (parts.size() != 2) return email;
  const QString& local = parts[0];
  const QString first = local.isEmpty() ? QString() : local.left(1);
  const QStringList labels = parts[1].split(u'.');
  QString second;
  QString rest;
  if (labels.size() >= 2) {
    second = labels[0].isEmpty() ? QString() : labels[0].right(1);
    rest = u'.' + labels.mid(1).join(u'.');
  }
  return first + QStringLiteral("****") + second + rest;
}

QString formatTrafficGb(qint64 bytes) { return QString::number(double(bytes) / kGiB, 'f', 2) + QStringLiteral(" GB"); }

qint64 daysLeft(std::optional<qint64> expiredAt, qint64 nowMs) {
  if (!expiredAt) return 0;
  // Integer division truncates toward zero on both sides of now.
  return (unixEpochToMillis(*expiredAt) - nowMs) / kDayMs;
}

QString formatExpiredAt(std::optional<qint64> expiredAt, qint64 nowMs) {
  if (!expiredAt) return l10n().noExpired();
  // Compares milliseconds, not whole days, so this text turns to expired at once while daysLeft
  // still gives 0 for almost another day.
  if (nowMs > unixEpochToMillis(*expiredAt)) return l10n().expired();
  return dateTimeFromUnixEpoch(*expiredAt).date().toString(QStringLiteral("yyyy-MM-dd"));
}

bool resetTrafficDue(const SubscribeInfo* info, qint64 nowMs) { return qor::shouldShowResetTrafficButton(info, nowMs); }

UsageTone usageTone(double ratio) {
  // Both bounds are strict: exactly 0.9 is still Warning and exactly 0.7 still Primary.
  if (ratio > 0.9) return UsageTone::Error;
  if (ratio > 0.7) return UsageTone::Warning;
  return UsageTone::Primary;
}

bool storeShown(const RemoteConfig* config) { return !config || config->store != 0; }

UserCard userCard(const UserInfo& user, const SubscribeInfo& sub, bool emailVisible, bool shop, qint64 nowMs) {
  const auto& l = l10n();
  UserCard card;
  card.email = user.email;
  card.shownEmail = emailVisible ? user.email : maskEmail(user.email);
  card.avatarLetter = user.email.isEmpty() ? QStringLiteral("?") : user.email.left(1).toUpper();
  card.hasPlan = sub.plan.id != 0;
  card.planName = card.hasPlan ? sub.plan.name : l.noSubscription();
  card.expiryText = formatExpiredAt(sub.expiredAt, nowMs);
  const qint64 days = daysLeft(sub.expiredAt, nowMs);
  // daysLeft also gives 0 without an expiry, so the optional must be tested first. An expiry 12
  // hours past counts here too, as its days are 0; the second half of attention takes over from a
  // full day past.
  const bool expiringSoon = sub.expiredAt && days >= 0 && days <= 7;
  card.attention = expiringSoon || (sub.expiredAt && days < 0);
  if (user.balance) card.balanceText = panel::formatPrice(*user.balance);

  const qint64 used = sub.u + sub.d;
  const qint64 total = sub.transferEnable;
  card.usedText = formatTrafficGb(used);
  card.totalText = formatTrafficGb(std::max<qint64>(total, 0));
  // A total of zero or less gives 0 instead of a division by it, and use beyond the quota stops at
  // 1. With 30 GiB up, 50 GiB down and 100 GiB in total the ratio is 0.8: Warning, "80%", and the
  // percentage not yet on the bar.
  card.ratio = total < 1 ? 0.0 : std::clamp(double(used) / double(total), 0.0, 1.0);
  card.tone = usageTone(card.ratio);
  card.percentText = QString::number(qint64(std::round(card.ratio * 100.0))) + u'%';
  card.percentOnBar = card.ratio > 0.85;

  if (sub.deviceLimit) {
    card.devicesShown = true;
    // A limit of 0 means unlimited, whereas an absent limit hides the device row.
    const QString limit = *sub.deviceLimit == 0 ? l.unlimited() : QString::number(*sub.deviceLimit);
    card.devicesText = QString::number(sub.aliveIp.value_or(0)) + QStringLiteral(" / ") + limit;
  }
  // With expiringSoon ruled out, days >= 0 leaves only expiries at least 8 whole days ahead.
  if (sub.expiredAt && sub.resetDay && !expiringSoon && days >= 0) {
    card.resetDateShown = true;
    card.resetDateText = l.trafficResetDate(QString::number(*sub.resetDay));
  }

  const bool resetDue = resetTrafficDue(&sub, nowMs);
  // The row needs a reason besides the shop being on: no plan, an expiry near or past, or a reset
  // due.
  card.shopShown = shop && (!card.hasPlan || card.attention || resetDue);
  if (card.shopShown) {
    if (card.hasPlan) {
      // A row shown only for a reset still gets a renewText below, but renewShown stays false.
      card.renewShown = card.attention;
      if (days < 0)
        card.renewText = l.alreadyExpired();
      else if (days == 0)
        card.renewText = l.todayExpired();
      else
        card.renewText = l.remainingDaysPrefix(QString::number(days));
      card.resetShown = resetDue;
    } else {
      card.buyShown = true;
    }
  }
  return card;
}

std::vector<SupportEntry> supportEntries(const RemoteConfig* config, bool mobile) {
  // Switches count as on without a configuration; texts and the gift card need one.
  const auto on = [config](qint64 RemoteConfig::*flag) { return !config || config->*flag != 0; };
  // The null test must come first, since the member pointer is read through config.
  const auto set = [config](QString RemoteConfig::*text) { return config && !(config->*text).isEmpty(); };
  std::vector<SupportEntry> out{SupportEntry::Orders};
  if (on(&RemoteConfig::trafficDetails)) out.push_back(SupportEntry::TrafficDetail);
  if (on(&RemoteConfig::onlineTicket)) out.push_back(SupportEntry::Tickets);
  if (set(&RemoteConfig::crisp)) out.push_back(SupportEntry::CustomerService);
  if (set(&RemoteConfig::hostSource)) out.push_back(SupportEntry::Website);
  if (set(&RemoteConfig::customer)) out.push_back(SupportEntry::Group);
  out.push_back(SupportEntry::Invite);
  if (on(&RemoteConfig::knowledgeCenter)) out.push_back(SupportEntry::Knowledge);
  if (config && config->exchange != 0) out.push_back(SupportEntry::GiftCard);
  out.push_back(SupportEntry::ChangePassword);
  if (mobile) out.push_back(SupportEntry::Tools);
  return out;
}

LinkTarget linkTarget(const RemoteConfig* config, LinkKind kind) {
  const auto& l = l10n();
  // Exactly one of url and failure is filled on each path when the address is set, so a non-empty
  // failure tells the caller not to open anything.
  if (!config) return {{}, l.cannotGetConfigError()};
  if (kind == LinkKind::Website) {
    if (config->hostSource.isEmpty()) return {{}, l.cannotGetOfficialWebsiteUrl()};
    return {config->hostSource, {}};
  }
  if (config->customer.isEmpty()) return {{}, l.cannotGetGroupUrl()};
  return {config->customer, {}};
}

std::optional<QString> currentPasswordError(const QString& current) {
  if (current.trimmed().isEmpty()) return l10n().pleaseInputCurrentPassword();
  return std::nullopt;
}

std::optional<QString> newPasswordError(const QString& next) {
  const QString sent = next.trimmed();
  if (sent.isEmpty()) return l10n().pleaseInputNewPassword();
  // Measured after trimming: " abcde " has 7 units but counts as 5 and is refused.
  if (sent.size() < 6) return l10n().passwordLengthCannotBeLessThan6();
  return std::nullopt;
}

std::optional<QString> confirmPasswordError(const QString& confirm, const QString& next) {
  if (confirm.isEmpty()) return l10n().confirmNewPassword();
  if (confirm != next) return l10n().inputNewPasswordAgainError();
  return std::nullopt;
}

QString joinWords(const QString& first, const QString& second, const QString& locale) {
  // Matching the prefix covers regional variants such as "zh_TW" as well.
  const bool unspaced = locale.startsWith(u"zh") || locale.startsWith(u"ja");
  return unspaced ? first + second : first + u' ' + second;
}

}  // namespace qor::account

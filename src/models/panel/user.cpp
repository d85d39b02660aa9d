/*
 * Reads the panel's user and subscription JSON into records and answers questions about expiry and
 * traffic. The user path first brings the commission under one key, then lets the generic record
 * reader fill the fields, and only then trims the texts and looks for a missing e-mail.
 * Subscription values that are not objects become empty records. The traffic questions build on
 * one another, down to the rule for the reset button.
 */
#include "models/panel/user.h"

#include "base/clock.h"
#include "common/json_ext.h"
#include "common/time_ext.h"
#include "models/panel/texts.h"

namespace qor {

namespace {

// Checks for the key first because at() on a missing key throws; a missing or null value gives an
// empty string.
QString trimmedTextAt(const Json& object, const char* key) {
  return panel::absentOrNull(object, key) ? QString() : panel::textForm(object.at(key)).trimmed();
}

// `auth_methods`, or `authMethods` when that is absent or null; only a list counts.
const Json* loginMethods(const Json& user) {
  // The second spelling is not tried when `auth_methods` holds a value of another type, so the
  // result is then null.
  const char* key = panel::absentOrNull(user, "auth_methods") ? "authMethods" : "auth_methods";
  const auto it = user.find(key);
  return it != user.end() && it->is_array() ? &*it : nullptr;
}

}  // namespace

QString resolveUserEmailFromPanelJson(const Json& user) {
  if (!user.is_object()) return {};
  const QString email = trimmedTextAt(user, "email");
  if (email.contains(u'@')) return email;

  // Two passes, so that an e-mail entry wins wherever it stands: a list with a "phone" entry
  // before an "email" entry gives the second one's identifier. Only when no entry qualifies does
  // the other loop take the first identifier it finds.
  if (const Json* methods = loginMethods(user)) {
    for (const auto& m : *methods) {
      if (!m.is_object()) continue;
      const QString type = trimmedTextAt(m, "auth_type").toLower();
      const QString id = trimmedTextAt(m, "auth_identifier");
      if (id.isEmpty()) continue;
      // A type containing "mail" is enough, even if the identifier has no "@"; with another type,
      // the "@" decides.
      if (type == u"email" || type.contains(u"mail") || id.contains(u'@')) return id;
    }
    for (const auto& m : *methods) {
      if (!m.is_object()) continue;
      const QString id = trimmedTextAt(m, "auth_identifier");
      if (!id.isEmpty()) return id;
    }
  }

  const QString identifier = trimmedTextAt(user, "identifier");
  if (identifier.contains(u'@')) return identifier;
  return email;
}

UserInfo UserInfo::fromJson(const Json& j) {
  if (!j.is_object()) jsonTypeFail(j, "Map<String, dynamic>");
  // Refused before the copy below walks it.
  if (!jsonDepthWithin(j)) jsonFail("JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
  // The field table reads only `commission_balance`, so the chosen value is written under that key
  // in a copy. With `commission_balance` null and `commissionBalance` 500, the copy holds 500.
  Json canonical = j;
  for (const char* key : {"commission_balance", "commissionBalance", "commission"}) {
    if (!panel::absentOrNull(j, key)) {
      canonical["commission_balance"] = j.at(key);
      break;
    }
  }
  UserInfo u = qor::fromJson<UserInfo>(canonical);
  u.email = u.email.trimmed();
  u.uuid = u.uuid.trimmed();
  // Must follow the trimming, so that an e-mail of blanks counts as empty. A non-empty text
  // without "@" is kept and the login methods are not consulted.
  if (u.email.isEmpty()) u.email = resolveUserEmailFromPanelJson(j);
  return u;
}

SubscriptionPlan PlanOrEmpty::read(const Json& j) {
  return j.is_object() ? SubscriptionPlan::fromJson(normalizeStringKeyMap(j)) : SubscriptionPlan::empty();
}

SubscribeInfo SubscribeOrEmpty::read(const Json& j) {
  return j.is_object() ? SubscribeInfo::fromJson(normalizeStringKeyMap(j)) : SubscribeInfo::empty();
}

SubscriptionPlan SubscriptionPlan::empty() { return SubscriptionPlan{0, panel::unknownPlanName(), std::nullopt}; }

std::optional<qint64> ExpiryTime::read(const Json& j) {
  const auto v = panel::LenientInt::read(j);
  if (v && *v <= 0) return std::nullopt;
  return v;
}

// Text is stricter than numbers: the number 2 is true, the text "2" is false, and " Yes " is true.
bool AllowNewPeriodFlag::read(const Json& j) {
  if (j.is_boolean()) return j.get<bool>();
  if (j.is_number()) return j.get<double>() != 0.0;
  if (j.is_string()) {
    const QString t = toQString(j.get_ref<const std::string&>()).trimmed().toLower();
    return t == u"1" || t == u"true" || t == u"yes";
  }
  return false;
}

SubscribeInfo SubscribeInfo::empty() {
  SubscribeInfo s;
  s.plan = SubscriptionPlan::empty();
  return s;
}

// The comparison is strict, so a subscription is not yet expired in the very millisecond of its
// end.
bool SubscribeInfo::isExpired() const {
  if (!expiredAt || *expiredAt == 0) return false;
  return unixEpochToMillis(*expiredAt) < clock().nowMillis();
}

bool SubscribeInfo::isTrafficExhausted() const { return transferEnable >= 1 && u + d >= transferEnable; }

qint64 SubscribeInfo::remainingTraffic() const { return transferEnable - u - d; }

// The quota check comes first because the share left is a division by it. With a quota of 1000, u
// 300 and d 600, 100 is left, a share of 0.1, which still counts as low.
bool SubscribeInfo::isLowOrExhaustedTraffic() const {
  if (transferEnable <= 0) return false;
  if (isTrafficExhausted()) return true;
  return double(remainingTraffic()) / double(transferEnable) <= 0.1;
}

bool shouldShowResetTrafficButton(const SubscribeInfo* info, qint64 nowMs) {
  if (!info || info->plan.id == 0) return false;
  if (!info->expiredAt || *info->expiredAt == 0) return false;
  if (unixEpochToMillis(*info->expiredAt) < nowMs) return false;
  return info->isLowOrExhaustedTraffic();
}

bool shouldShowResetTrafficButton(const std::optional<SubscribeInfo>& info) {
  return shouldShowResetTrafficButton(info ? &*info : nullptr, clock().nowMillis());
}

double SubscribeInfo::usagePercentage() const {
  if (transferEnable == 0) return 0.0;
  return double(u + d) / double(transferEnable) * 100.0;
}

}  // namespace qor

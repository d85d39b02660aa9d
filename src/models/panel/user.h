#pragma once
// The signed-in panel user and the user's subscription, in the panel's snake_case
// shape. The readers are lenient: the only damage that fails a read is a
// `subscribe_url` that is neither text nor null.

#include <optional>

#include <QString>

#include "base/record.h"
#include "models/panel/lenient.h"

namespace qor {

// The account's e-mail address from a user object of either panel kind: `email`
// when it holds "@", else the first login method that names an e-mail, else the
// first login method with any identifier, else `identifier` when it holds "@",
// else the trimmed `email` as it is (possibly empty).
QString resolveUserEmailFromPanelJson(const Json& user);

struct UserInfo {
  QOR_RECORD(UserInfo)
  QString email;
  QString uuid;
  // Hundredths of the currency unit; none when the panel sent none or nothing
  // that reads as a whole number (shown as unknown, never as a zero balance).
  std::optional<qint64> balance;
  qint64 commissionBalance = 0;  // hundredths of the currency unit

  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(email, "email").with<panel::TextOrTextForm>(),
                      QOR_FIELD(uuid, "uuid").with<panel::TextOrTextForm>(),
                      QOR_FIELD(balance, "balance").with<panel::LenientInt>(),
                      QOR_FIELD(commissionBalance, "commission_balance").with<panel::LenientIntOrZero>()};
  }
  // Trims the texts, takes the commission from `commission_balance`,
  // `commissionBalance` or `commission` (the first present), and resolves an
  // empty e-mail from the login methods.
  static UserInfo fromJson(const Json& j);
};

template <>
struct JsonCodec<UserInfo> {
  static UserInfo read(const Json& j) { return UserInfo::fromJson(j); }
  static Json write(const UserInfo& v) { return toJson(v); }
};

// Reads `data` as a user when it is an object; anything else gives the empty user.
struct UserOrEmpty {
  static UserInfo read(const Json& j) { return j.is_object() ? UserInfo::fromJson(j) : UserInfo{}; }
  static Json write(const UserInfo& v) { return toJson(v); }
};

struct UserInfoResponse {
  QOR_RECORD(UserInfoResponse)
  UserInfo data;
  static constexpr auto fields() { return std::tuple{QOR_FIELD(data, "data").with<UserOrEmpty>()}; }
  static UserInfoResponse fromJson(const Json& j) { return qor::fromJson<UserInfoResponse>(j); }
};

struct SubscriptionPlan {
  QOR_RECORD(SubscriptionPlan)
  qint64 id = 0;  // 0: no known plan
  QString name;
  std::optional<qint64> monthPrice;  // hundredths of the currency unit

  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(id, "id").with<panel::LenientIntOrZero>(),
                      QOR_FIELD(name, "name").with<panel::TextOrTextForm>(),
                      QOR_FIELD(monthPrice, "month_price").with<panel::LenientInt>()};
  }
  static SubscriptionPlan fromJson(const Json& j) { return qor::fromJson<SubscriptionPlan>(j); }
  // No known plan, named with the current language's "unknown plan" text.
  static SubscriptionPlan empty();
};

// An object is read as a plan; any other value gives the empty plan.
struct PlanOrEmpty {
  static SubscriptionPlan read(const Json& j);
  static Json write(const SubscriptionPlan& v) { return toJson(v); }
};

// Readers of `expired_at` (none for 0 or less) and `allow_new_period`.
struct ExpiryTime {
  static std::optional<qint64> read(const Json& j);
  static Json write(const std::optional<qint64>& v) { return panel::LenientInt::write(v); }
};
struct AllowNewPeriodFlag {
  static bool read(const Json& j);
  static Json write(bool v) { return v; }
};

struct SubscribeInfo {
  QOR_RECORD(SubscribeInfo)
  // Unix seconds; a magnitude of 100,000,000,000 or more is milliseconds. None: no end.
  std::optional<qint64> expiredAt;
  qint64 u = 0;
  qint64 d = 0;
  qint64 transferEnable = 0;  // bytes; 0 or less: no quota
  SubscriptionPlan plan;
  std::optional<QString> subscribeUrl;
  std::optional<qint64> resetDay;
  std::optional<qint64> deviceLimit;  // 0: unlimited
  std::optional<qint64> aliveIp;
  bool allowNewPeriod = false;

  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(expiredAt, "expired_at").with<ExpiryTime>(),
                      QOR_FIELD(u, "u").with<panel::LenientIntOrZero>(),
                      QOR_FIELD(d, "d").with<panel::LenientIntOrZero>(),
                      QOR_FIELD(transferEnable, "transfer_enable").with<panel::LenientIntOrZero>(),
                      QOR_FIELD(plan, "plan").with<PlanOrEmpty>().defaultsTo(&SubscriptionPlan::empty),
                      QOR_FIELD(subscribeUrl, "subscribe_url"),
                      QOR_FIELD(resetDay, "reset_day").with<panel::LenientInt>(),
                      QOR_FIELD(deviceLimit, "device_limit").with<panel::LenientInt>(),
                      QOR_FIELD(aliveIp, "alive_ip").with<panel::LenientInt>(),
                      QOR_FIELD(allowNewPeriod, "allow_new_period").with<AllowNewPeriodFlag>()};
  }
  // Throws JsonReadError when `subscribe_url` is neither text nor null.
  static SubscribeInfo fromJson(const Json& j) { return qor::fromJson<SubscribeInfo>(j); }
  static SubscribeInfo empty();

  bool isExpired() const;
  bool isTrafficExhausted() const;
  qint64 remainingTraffic() const;  // not clamped: negative past the quota
  bool isLowOrExhaustedTraffic() const;
  double usagePercentage() const;  // not clamped: above 100 past the quota
};

// Whether a subscription is offered the traffic reset: a known plan, an expiry date
// still ahead, and a quota above 0 of which at most 10 % is left (or none). Without
// an expiry date, or with unlimited traffic, never. The account card and the
// dashboard's subscription card both show their reset button by this rule.
bool shouldShowResetTrafficButton(const SubscribeInfo* info, qint64 nowMs);
// The same at the time of qor::clock().
bool shouldShowResetTrafficButton(const std::optional<SubscribeInfo>& info);

// Reads `data` as a subscription when it is an object; anything else gives the empty one.
struct SubscribeOrEmpty {
  static SubscribeInfo read(const Json& j);
  static Json write(const SubscribeInfo& v) { return toJson(v); }
};

struct SubscribeResponse {
  QOR_RECORD(SubscribeResponse)
  SubscribeInfo data;
  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(data, "data").with<SubscribeOrEmpty>().defaultsTo(&SubscribeInfo::empty)};
  }
  static SubscribeResponse fromJson(const Json& j) { return qor::fromJson<SubscribeResponse>(j); }
};

}  // namespace qor

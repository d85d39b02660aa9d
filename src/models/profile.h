#pragma once
// Profiles: one proxy configuration the user can make current (a subscription or a
// local file), the traffic figures of its subscription and its rule links.

#include <chrono>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>

#include "base/enums.h"
#include "base/ordered_map.h"
#include "base/ordered_set.h"
#include "base/record.h"
#include "models/json_fields.h"
#include "models/vm.h"

namespace qor {

struct SubscriptionInfo {
  QOR_RECORD(SubscriptionInfo)
  qint64 upload = 0;
  qint64 download = 0;
  qint64 total = 0;
  qint64 expire = 0;

  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(upload, "upload").with<Int64Field>(),
                      QOR_FIELD(download, "download").with<Int64Field>(), QOR_FIELD(total, "total").with<Int64Field>(),
                      QOR_FIELD(expire, "expire").with<Int64Field>()};
  }

  // Reads a `subscription-userinfo` header value ("upload=1; download=2; ...").
  static SubscriptionInfo formHString(const std::optional<QString>& header);
};

inline constexpr qint64 kPanelProfileId = 999999;
// The largest profile the application takes, downloaded or decoded: far below what
// one engine message can carry (64 MiB, more than 48 MiB of profile once encoded),
// and many times the largest real subscriptions (20,000 nodes are about 1.5 MiB).
inline constexpr qint64 kMaxProfileBytes = 16 * 1024 * 1024;
inline constexpr std::chrono::microseconds kDefaultAutoUpdateDuration = std::chrono::hours(24);

struct Profile {
  QOR_RECORD(Profile)
  qint64 id = 0;
  QString label;
  std::optional<QString> currentGroupName;
  QString url;
  std::optional<QDateTime> lastUpdateDate;
  std::chrono::microseconds autoUpdateDuration = kDefaultAutoUpdateDuration;
  std::optional<SubscriptionInfo> subscriptionInfo;
  bool autoUpdate = true;
  OrderedMap<QString> selectedMap;
  OrderedSet<QString> unfoldSet;  // in the order stored
  OverwriteType overwriteType = OverwriteType::standard;
  std::optional<qint64> scriptId;
  std::optional<qint64> order;

  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(id, "id").with<Int64Field>().defaultsTo(&requiredKey<qint64>),
                      QOR_FIELD(label, "label"),
                      QOR_FIELD(currentGroupName, "currentGroupName"),
                      QOR_FIELD(url, "url"),
                      QOR_FIELD(lastUpdateDate, "lastUpdateDate"),
                      QOR_FIELD(autoUpdateDuration, "autoUpdateDuration")
                          .with<MicrosecondsField>()
                          .defaultsTo(&requiredKey<std::chrono::microseconds>),
                      QOR_FIELD(subscriptionInfo, "subscriptionInfo"),
                      QOR_FIELD(autoUpdate, "autoUpdate"),
                      QOR_FIELD(selectedMap, "selectedMap"),
                      QOR_FIELD(unfoldSet, "unfoldSet"),
                      QOR_FIELD(overwriteType, "overwriteType").orDefault(),
                      QOR_FIELD(scriptId, "scriptId").with<OptInt64Field>(),
                      QOR_FIELD(order, "order").with<OptInt64Field>()};
  }

  // A new profile: empty label, a day between automatic updates, everything else unset.
  static Profile normal(qint64 id, const QString& url = QString());

  ProfileType type() const { return url.isEmpty() ? ProfileType::file : ProfileType::url; }
  // "profile_<id>": the key of the profile's "updating" flag.
  QString updatingKey() const { return QStringLiteral("profile_") + QString::number(id); }
};

struct ProfileRuleLink {
  QOR_RECORD(ProfileRuleLink)
  std::optional<qint64> profileId;
  qint64 ruleId = 0;
  std::optional<RuleScene> scene;
  std::optional<QString> order;

  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(profileId, "profileId"), QOR_FIELD(ruleId, "ruleId"), QOR_FIELD(scene, "scene"),
                      QOR_FIELD(order, "order")};
  }

  // The link's row id: the present parts of profile id, rule id and scene joined by "_".
  QString key() const;
};

namespace ProfilesExt {
std::optional<Profile> getProfile(const std::vector<Profile>& profiles, std::optional<qint64> id);
// The list with the profile put in place of the one with its id (or appended), and
// the profile as stored, its label made unique within the list.
VM2<std::vector<Profile>, Profile> copyAndAddProfile(const std::vector<Profile>& profiles, const Profile& profile);
// The label, or with a counter added until no other profile of the list carries it.
QString uniqueLabel(const std::vector<Profile>& profiles, const QString& label, qint64 id);
}  // namespace ProfilesExt

}  // namespace qor

#pragma once
// Proxy profiles (table profiles); each profile's configuration lives in a file of its own.

#include <optional>
#include <vector>

#include <QDateTime>

#include "base/enums.h"
#include "models/profile.h"
#include "storage/database.h"
#include "storage/database_columns.h"

namespace qor {

// Sets and maps of texts as compact JSON, keeping the stored order.
using StringSetConverter = sql::JsonTextColumn<decltype(Profile::unfoldSet)>;
using StringMapConverter = sql::JsonTextColumn<decltype(Profile::selectedMap)>;
// NULL for none, else the record's JSON object.
using SubscriptionInfoConverter = sql::JsonTextColumn<SubscriptionInfo>;

struct RawProfile {
  QOR_RECORD(RawProfile)
  qint64 id = 0;
  QString label;
  std::optional<QString> currentGroupName;
  // The subscription URL as stored. It carries the panel token, so it is kept in
  // the encrypted form of the encrypted preferences; a plain value (older rows)
  // still reads and is encrypted by the next write.
  QString url;
  std::optional<QDateTime> lastUpdateDate;
  OverwriteType overwriteType = OverwriteType::standard;
  std::optional<qint64> scriptId;
  qint64 autoUpdateDurationMillis = 0;
  std::optional<SubscriptionInfo> subscriptionInfo;
  bool autoUpdate = true;
  decltype(Profile::selectedMap) selectedMap;
  decltype(Profile::unfoldSet) unfoldSet;
  std::optional<qint64> order;

  static constexpr std::string_view kTable = "profiles";
  static constexpr std::string_view kKey = "id";
  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(id, "id"),
                      QOR_FIELD(label, "label"),
                      QOR_FIELD(currentGroupName, "currentGroupName"),
                      QOR_FIELD(url, "url"),
                      QOR_FIELD(lastUpdateDate, "lastUpdateDate"),
                      QOR_FIELD(overwriteType, "overwriteType"),
                      QOR_FIELD(scriptId, "scriptId"),
                      QOR_FIELD(autoUpdateDurationMillis, "autoUpdateDurationMillis"),
                      QOR_FIELD(subscriptionInfo, "subscriptionInfo"),
                      QOR_FIELD(autoUpdate, "autoUpdate"),
                      QOR_FIELD(selectedMap, "selectedMap"),
                      QOR_FIELD(unfoldSet, "unfoldSet"),
                      QOR_FIELD(order, "order")};
  }
  static constexpr auto columns() {
    return std::tuple{QOR_COLUMN(id, "id"),
                      QOR_COLUMN(label, "label"),
                      QOR_COLUMN(currentGroupName, "current_group_name"),
                      QOR_COLUMN(url, "url"),
                      QOR_COLUMN(lastUpdateDate, "last_update_date"),
                      QOR_COLUMN(overwriteType, "overwrite_type").with<sql::EnumNameColumn<OverwriteType>>(),
                      QOR_COLUMN(scriptId, "script_id"),
                      QOR_COLUMN(autoUpdateDurationMillis, "auto_update_duration_millis"),
                      QOR_COLUMN(subscriptionInfo, "subscription_info").with<SubscriptionInfoConverter>(),
                      QOR_COLUMN(autoUpdate, "auto_update"),
                      QOR_COLUMN(selectedMap, "selected_map").with<StringMapConverter>(),
                      QOR_COLUMN(unfoldSet, "unfold_set").with<StringSetConverter>(),
                      QOR_COLUMN(order, "order")};
  }

  // Throws PrefsCipherError when the stored URL cannot be decrypted.
  Profile toProfile() const;
  // The profile without its URL, for a row whose URL cannot be read.
  Profile toProfileWithoutUrl() const;
  // Every field of the profile, the URL encrypted; the given order replaces the
  // profile's own.
  static RawProfile of(const Profile& profile, std::optional<qint64> order = std::nullopt);
};

class ProfilesDao {
 public:
  explicit ProfilesDao(Database& db) : db_(db) {}

  // Every profile by order (none last), then by id. A profile whose stored URL
  // cannot be decrypted reads without one (and is logged); its stored URL is kept
  // and written back unchanged until the profile is given a URL again.
  Query<std::vector<Profile>> all();
  QCoro::Task<qint64> put(Profile profile);
  QCoro::Task<int> remove(qint64 id);
  // Rewrites the whole list in one transaction: orders 0, 1, 2 ... in list order,
  // every other row deleted.
  QCoro::Task<void> setAll(std::vector<Profile> profiles);
  void setAllWithBatch(Batch& batch, const std::vector<Profile>& profiles);
  // Upserts each profile with its own order; deletes nothing.
  void putAllWithBatch(Batch& batch, const std::vector<Profile>& profiles);

 private:
  RawProfile rowOf(const Profile& profile, std::optional<qint64> order = std::nullopt);

  Database& db_;
};

}  // namespace qor

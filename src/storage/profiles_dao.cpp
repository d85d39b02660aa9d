#include "storage/profiles_dao.h"

#include <chrono>

#include "storage/database_tables.h"
#include "storage/prefs_cipher.h"

namespace qor {

sql::Value SecretTextConverter::write(const QString& v) {
  if (v.isEmpty()) return v;  // a local profile has no URL to protect
  return PrefsCipher::instance().encrypt(v);
}

QString SecretTextConverter::read(const sql::Value& v) {
  try {
    return PrefsCipher::instance().decrypt(sql::TextColumn::read(v));
  } catch (const PrefsCipherError& e) {
    throw sql::SqlError(e.what());
  }
}

Profile RawProfile::toProfile() const {
  Profile p;
  p.id = id;
  p.label = label;
  p.currentGroupName = currentGroupName;
  p.url = url;
  p.lastUpdateDate = lastUpdateDate;
  p.autoUpdateDuration = std::chrono::duration_cast<decltype(p.autoUpdateDuration)>(
      std::chrono::milliseconds(autoUpdateDurationMillis));
  p.subscriptionInfo = subscriptionInfo;
  p.autoUpdate = autoUpdate;
  p.selectedMap = selectedMap;
  p.unfoldSet = unfoldSet;
  p.overwriteType = overwriteType;
  p.scriptId = scriptId;
  p.order = order;
  return p;
}

RawProfile RawProfile::of(const Profile& p, std::optional<qint64> order) {
  return RawProfile{p.id,
                    p.label,
                    p.currentGroupName,
                    p.url,
                    p.lastUpdateDate,
                    p.overwriteType,
                    p.scriptId,
                    // whole milliseconds, rounded toward zero
                    qint64(std::chrono::duration_cast<std::chrono::milliseconds>(p.autoUpdateDuration).count()),
                    p.subscriptionInfo,
                    p.autoUpdate,
                    p.selectedMap,
                    p.unfoldSet,
                    order ? order : p.order};
}

Query<std::vector<Profile>> ProfilesDao::all() {
  return selectAll<RawProfile>(db_, QStringLiteral("\"order\" ASC NULLS LAST, id ASC"),
                               [](const RawProfile& r) { return r.toProfile(); });
}

QCoro::Task<qint64> ProfilesDao::put(Profile profile) { return putRow(db_, RawProfile::of(profile)); }

QCoro::Task<int> ProfilesDao::remove(qint64 id) { return removeRows<RawProfile>(db_, sql::in(QStringLiteral("id"), {id})); }

QCoro::Task<void> ProfilesDao::setAll(std::vector<Profile> profiles) {
  Batch batch;
  setAllWithBatch(batch, profiles);
  return db_.runBatch(std::move(batch));
}

void ProfilesDao::setAllWithBatch(Batch& batch, const std::vector<Profile>& profiles) {
  std::vector<RawProfile> rows;
  for (std::size_t i = 0; i < profiles.size(); ++i) rows.push_back(RawProfile::of(profiles[i], qint64(i)));
  setAllRows(batch, rows, idsNotIn(rows), false);
}

void ProfilesDao::putAllWithBatch(Batch& batch, const std::vector<Profile>& profiles) {
  for (const auto& p : profiles)
    batch.add(tableName<RawProfile>(), sql::upsertSql<RawProfile>(), sql::rowValues(RawProfile::of(p)));
}

}  // namespace qor

#include "storage/profiles_dao.h"

#include <chrono>

#include "common/print.h"
#include "storage/database_tables.h"
#include "storage/prefs_cipher.h"

namespace qor {

Profile RawProfile::toProfile() const {
  Profile p = toProfileWithoutUrl();
  p.url = PrefsCipher::instance().decrypt(url);
  return p;
}

Profile RawProfile::toProfileWithoutUrl() const {
  Profile p;
  p.id = id;
  p.label = label;
  p.currentGroupName = currentGroupName;
  p.lastUpdateDate = lastUpdateDate;
  p.autoUpdateDuration =
      std::chrono::duration_cast<decltype(p.autoUpdateDuration)>(std::chrono::milliseconds(autoUpdateDurationMillis));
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
  return RawProfile{p.id, p.label, p.currentGroupName,
                    // a local profile has no URL to protect
                    p.url.isEmpty() ? p.url : PrefsCipher::instance().encrypt(p.url), p.lastUpdateDate, p.overwriteType,
                    p.scriptId,
                    // whole milliseconds, rounded toward zero
                    qint64(std::chrono::duration_cast<std::chrono::milliseconds>(p.autoUpdateDuration).count()),
                    p.subscriptionInfo, p.autoUpdate, p.selectedMap, p.unfoldSet, order ? order : p.order};
}

Query<std::vector<Profile>> ProfilesDao::all() {
  UnreadableCells* unreadable = &db_.unreadableProfileLinks();
  return selectAll<RawProfile>(
      db_, QStringLiteral("\"order\" ASC NULLS LAST, id ASC"), [unreadable](const RawProfile& r) {
        try {
          Profile p = r.toProfile();
          unreadable->forget(r.id);
          return p;
        } catch (const PrefsCipherError& e) {
          // One link written under another installation's key, or damaged, must not
          // keep every other profile from loading.
          CommonPrint::log(QStringLiteral("profile %1: its subscription link cannot be read (%2); "
                                          "read without it, the stored link is kept")
                               .arg(r.id)
                               .arg(QString::fromUtf8(e.what())),
                           LogLevel::warning);
          unreadable->keep(r.id, r.url);
          return r.toProfileWithoutUrl();
        }
      });
}

RawProfile ProfilesDao::rowOf(const Profile& profile, std::optional<qint64> order) {
  RawProfile row = RawProfile::of(profile, order);
  UnreadableCells& unreadable = db_.unreadableProfileLinks();
  if (!profile.url.isEmpty())
    unreadable.forget(profile.id);
  else if (auto kept = unreadable.kept(profile.id))
    row.url = *kept;
  return row;
}

QCoro::Task<qint64> ProfilesDao::put(Profile profile) { return putRow(db_, rowOf(profile)); }

QCoro::Task<int> ProfilesDao::remove(qint64 id) {
  db_.unreadableProfileLinks().forget(id);
  return removeRows<RawProfile>(db_, sql::in(QStringLiteral("id"), {id}));
}

QCoro::Task<void> ProfilesDao::setAll(std::vector<Profile> profiles) {
  Batch batch;
  setAllWithBatch(batch, profiles);
  return db_.runBatch(std::move(batch));
}

void ProfilesDao::setAllWithBatch(Batch& batch, const std::vector<Profile>& profiles) {
  std::vector<RawProfile> rows;
  for (std::size_t i = 0; i < profiles.size(); ++i) rows.push_back(rowOf(profiles[i], qint64(i)));
  setAllRows(batch, rows, idsNotIn(rows), false);
}

void ProfilesDao::putAllWithBatch(Batch& batch, const std::vector<Profile>& profiles) {
  for (const auto& p : profiles)
    batch.add(tableName<RawProfile>(), sql::upsertSql<RawProfile>(), sql::rowValues(rowOf(p)));
}

}  // namespace qor

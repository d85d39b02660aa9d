#include "storage/migration.h"

#include <map>

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrent>

#include "base/clock.h"
#include "base/ids.h"
#include "common/app_path.h"
#include "common/file_ext.h"
#include "models/profile.h"
#include "models/rule.h"
#include "models/runtime.h"
#include "storage/database.h"
#include "storage/preferences.h"

namespace qor {

namespace {

class MigrationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

const Json* member(const Json& obj, const char* key) {
  if (!obj.is_object()) return nullptr;
  const auto it = obj.find(key);
  return it == obj.end() || it->is_null() ? nullptr : &*it;
}

// The value under key as a list: none when absent or null, a failure when not a list.
const Json& listAt(const Json& obj, const char* key) {
  static const Json empty = Json::array();
  const Json* v = member(obj, key);
  if (!v) return empty;
  if (!v->is_array()) throw MigrationError(std::string(key) + " is not a list");
  return *v;
}

// The value under key as an object: null when absent or null, a failure when not an object.
const Json* objectAt(const Json& obj, const char* key) {
  const Json* v = member(obj, key);
  if (v && !v->is_object()) throw MigrationError(std::string(key) + " is not an object");
  return v;
}

bool isText(const Json* v) { return v && v->is_string(); }
QString textOf(const Json& v) { return toQString(v.get<std::string>()); }

// One table from older id texts to new ids for the whole conversion, so equal
// older ids of scripts, rules and profiles get equal new ids.
class IdTable {
 public:
  qint64 idFor(const QString& old) {
    const auto it = ids_.find(old);
    if (it != ids_.end()) return it->second;
    const qint64 id = snowflake().id();
    ids_.emplace(old, id);
    return id;
  }
  std::optional<qint64> find(const Json* old) const {
    if (!isText(old)) return std::nullopt;
    const auto it = ids_.find(textOf(*old));
    if (it == ids_.end()) return std::nullopt;
    return it->second;
  }

 private:
  std::map<QString, qint64> ids_;
};

template <class R>
R readRecord(const Json& entry, const char* what) {
  try {
    return fromJson<R>(entry);
  } catch (const std::exception& e) {
    throw MigrationError(std::string(what) + ": " + e.what());
  }
}

// Reads, converts and gives a new id to a rule entry in place.
Rule takeRule(Json& entry, IdTable& ids) {
  const Json* id = member(entry, "id");
  if (!isText(id)) throw MigrationError("a rule id is not a text");
  entry["id"] = ids.idFor(textOf(*id));
  return readRecord<Rule>(entry, "rule");
}

}  // namespace

bool Migration::holdsOlderLayout(const Json& map) { return member(map, "proxiesStyle") != nullptr; }

MigrationData Migration::convert(Json m, const QString& readHome, const QString& writeHome) {
  if (!m.is_object()) throw MigrationError("the stored settings are not a map");
  MigrationData out;
  IdTable ids;

  // Settings sections under their current keys.
  if (member(m, "accessControl")) {
    Json enable = m.contains("isAccessControl") ? m["isAccessControl"] : Json(nullptr);
    m["accessControl"]["enable"] = enable;
    if (m.contains("vpnProps")) m["vpnProps"]["accessControl"] = m["accessControl"];
  }
  if (m.contains("vpnProps")) {
    const Json* ac = member(m["vpnProps"], "accessControl");
    m["vpnProps"]["accessControlProps"] = ac ? *ac : Json(nullptr);
  }
  const Json* appSetting = objectAt(m, "appSetting");
  m["appSettingProps"] = appSetting ? *appSetting : Json::object();
  m["proxiesStyleProps"] = m.contains("proxiesStyle") ? m["proxiesStyle"] : Json(nullptr);

  // Scripts, each to a file of its own.
  Json scripts = listAt(m, "scripts");
  if (scripts.empty()) {
    if (const Json* props = objectAt(m, "scriptProps")) scripts = listAt(*props, "scripts");
  }
  for (const Json& entry : scripts) {
    const Json* id = member(entry, "id");
    const Json* content = member(entry, "content");
    const Json* label = member(entry, "label");
    if (!isText(id) || !isText(content) || !isText(label)) continue;
    const qint64 newId = ids.idFor(textOf(*id));
    FileExt::safeWriteAsString(QDir(writeHome).filePath(QStringLiteral("scripts/%1.js").arg(newId)), textOf(*content));
    out.scripts.push_back(
        Script{newId, textOf(*label), QDateTime::fromMSecsSinceEpoch(clock().nowMillis(), Qt::LocalTime)});
  }

  // Rules for every profile.
  Json rules = listAt(m, "rules");
  for (Json& entry : rules) {
    Rule rule = takeRule(entry, ids);
    out.rules.push_back(rule);
    ProfileRuleLink link;
    link.ruleId = rule.id;
    out.links.push_back(link);
  }
  if (m.contains("rules") && !m["rules"].is_null()) m["rules"] = rules;

  // Profiles, their own rules and links, and their files under the new names.
  Json profiles = listAt(m, "profiles");
  for (Json& entry : profiles) {
    const Json* id = member(entry, "id");
    if (!isText(id)) continue;
    const QString oldId = textOf(*id);
    const qint64 profileId = ids.idFor(oldId);
    entry["id"] = profileId;
    if (const Json* overwrite = objectAt(entry, "overwrite")) {
      Json o = *overwrite;
      if (const Json* standard = objectAt(o, "standardOverwrite")) {
        Json added = listAt(*standard, "addedRules");
        for (Json& r : added) {
          Rule rule = takeRule(r, ids);
          out.rules.push_back(rule);
          ProfileRuleLink link;
          link.profileId = profileId;
          link.ruleId = rule.id;
          link.scene = RuleScene::added;
          out.links.push_back(link);
        }
        for (const Json& disabled : listAt(*standard, "disabledRuleIds")) {
          // Only rules already met can be switched off; no id is made here.
          if (const auto ruleId = ids.find(&disabled)) {
            ProfileRuleLink link;
            link.profileId = profileId;
            link.ruleId = *ruleId;
            link.scene = RuleScene::disabled;
            out.links.push_back(link);
          }
        }
      }
      if (const Json* script = objectAt(o, "scriptOverwrite")) {
        const auto scriptId = ids.find(member(*script, "scriptId"));
        entry["scriptId"] = scriptId ? Json(*scriptId) : Json(nullptr);
      }
      entry["overwriteType"] = o.contains("type") ? o["type"] : Json(nullptr);
    }
    // The older id comes from stored data: only a plain file name may reach a path,
    // and a missing source makes no file.
    if (isSafeFileId(oldId)) {
      const QString source = QDir(readHome).filePath(QStringLiteral("profiles/%1.yaml").arg(oldId));
      if (QFileInfo(source).isFile())
        FileExt::safeCopy(source, QDir(writeHome).filePath(QStringLiteral("profiles/%1.yaml").arg(profileId)));
    }
    out.profiles.push_back(readRecord<Profile>(entry, "profile"));
  }
  if (m.contains("profiles") && !m["profiles"].is_null()) m["profiles"] = profiles;

  const auto current = ids.find(member(m, "currentProfileId"));
  m["currentProfileId"] = current ? Json(*current) : Json(nullptr);

  out.configMap = m;
  return out;
}

QCoro::Task<MigrationData> Migration::oldToNowTask(Json map, QString home) {
  // The worker gets its own copies of the map and the paths. Its failure comes back
  // as it was thrown: the worker's wrapper would reduce it to a bare exception
  // without the conversion's message.
  using Outcome = std::pair<std::optional<MigrationData>, std::exception_ptr>;
  auto future = QtConcurrent::run([map, home]() -> Outcome {
    try {
      return {convert(map, home, home), nullptr};
    } catch (...) {
      return {std::nullopt, std::current_exception()};
    }
  });
  Outcome outcome = co_await future;
  if (outcome.second) std::rethrow_exception(outcome.second);
  co_return std::move(*outcome.first);
}

QCoro::Task<MigrationData> Migration::oldToNow(Json map) {
  const QString home = co_await AppPath::homeDirPath();
  co_return co_await oldToNowTask(std::move(map), home);
}

Migration& Migration::instance() {
  static Migration migration(Preferences::instance());
  return migration;
}

QCoro::Task<Config> Migration::migrationIfNeeded(Json map, Step step) {
  qint64 version = co_await preferences_.getVersion();
  oldVersion_ = version;
  if (version == kCurrentVersion) {
    std::optional<Config> config;
    try {
      config = Config::realFromJson(map);
    } catch (const std::exception&) {
    }
    if (config) co_return *config;
    if (!holdsOlderLayout(map)) {
      if (!co_await preferences_.clearPreferences())
        throw MigrationError("the unreadable stored settings could not be cleared");
      co_await storeVersion();
      co_return Config{};
    }
    version = 0;
    oldVersion_ = 0;
  }

  MigrationData data;
  data.configMap = map.is_null() ? std::nullopt : std::optional<Json>(map);
  // Only a map that still carries the older layout is converted: a current map
  // left at version 0 by a failed earlier start must not be converted twice.
  bool clashMerged = false;
  if (version == 0 && holdsOlderLayout(map)) {
    const auto clash = co_await preferences_.getClashConfigMap();
    if (clash && clash->is_object()) {
      map["patchClashConfig"] = *clash;
      clashMerged = true;
    }
    // Tasks are held in named locals: a failure inside them must unwind cleanly.
    auto converting = oldToNow(std::move(map));
    data = co_await converting;
  }
  auto storing = step(std::move(data));
  Config config = co_await storing;
  co_await storeVersion();
  // The older engine settings go only once the converted layout is marked as
  // stored: until then a failed pass converts again, with them.
  if (clashMerged) co_await preferences_.clearClashConfig();
  co_return config;
}

QCoro::Task<void> Migration::storeVersion() {
  // Named before it is tested, as in saveChecked below.
  const bool stored = co_await preferences_.setVersion();
  if (!stored) throw MigrationError("the stored layout version could not be written");
}

namespace {
struct Outcome {
  std::exception_ptr error;
};
template <class T>
QCoro::Task<Outcome> outcomeOf(QCoro::Task<T> task) {
  try {
    co_await task;
  } catch (...) {
    co_return Outcome{std::current_exception()};
  }
  co_return Outcome{};
}

// The answer is named before it is tested: tested right in the condition, this
// compiler leaves the frame of a save that finished before its task went away
// allocated (docs/architecture.md, coroutine pitfalls).
QCoro::Task<void> saveChecked(Preferences* prefs, Config config) {
  const bool saved = co_await prefs->saveConfig(std::move(config));
  if (!saved) throw MigrationError("the converted settings could not be saved");
}
}  // namespace

Migration::Step Migration::restoreStep(Database& database, Preferences& preferences) {
  Database* db = &database;
  Preferences* prefs = &preferences;
  return [db, prefs](MigrationData data) -> QCoro::Task<Config> {
    return async::spawn([db, prefs, data = std::move(data)]() -> QCoro::Task<Config> {
      const Config config = Config::realFromJson(data.configMap ? *data.configMap : Json(nullptr));
      // Both writes start at once; the pass fails when either fails.
      auto restored = outcomeOf(db->restore(data.profiles, data.scripts, data.rules, data.links, data.proxyGroups));
      auto saved = outcomeOf(saveChecked(prefs, config));
      const Outcome restore = co_await restored;
      const Outcome save = co_await saved;
      if (restore.error) std::rethrow_exception(restore.error);
      if (save.error) std::rethrow_exception(save.error);
      co_return config;
    });
  };
}

}  // namespace qor

/*
 * Gives the migration tests their input and their surroundings. The map holds duplicate,
 * incomplete and path-like ids for the conversion to cope with, and the struct ties database,
 * preferences and migration to one temporary folder. Its constructor redirects the application
 * home there before opening the database, and its destructor takes that back, so two instances
 * must not overlap.
 */
#pragma once
// A settings map in the older layout, and one whole migration pass over a
// temporary home: a database, the preference file and the migration reading it.

#include <QString>

#include "common/app_path.h"
#include "storage/database_test_support.h"
#include "storage/migration.h"
#include "storage/preferences.h"

namespace qor::test {

inline Json olderMap() {
  return Json::parse(R"J({
    "appSetting": {"autoLaunch": true},
    "proxiesStyle": {"type": "list"},
    "isAccessControl": true,
    "accessControl": {"mode": "acceptSelected"},
    "vpnProps": {},
    "scripts": [
      {"id": "s1", "label": "first", "content": "a()"},
      {"id": "s1", "label": "again", "content": "b()"},
      {"id": "s2", "label": "no content"}
    ],
    "rules": [{"id": "r1", "ruleAction": "DOMAIN", "content": "a.com", "ruleTarget": "DIRECT"}],
    "profiles": [
      {"id": "p1", "label": "one", "autoUpdateDuration": 86400000000,
       "overwrite": {"type": "script",
                     "standardOverwrite": {"addedRules": [{"id": "r2", "ruleAction": "GEOIP", "content": "CN",
                                                           "ruleTarget": "DIRECT"}],
                                           "disabledRuleIds": ["r1", "never-met"]},
                     "scriptOverwrite": {"scriptId": "s1"}}},
      {"id": "../x", "label": "outside", "autoUpdateDuration": 86400000000}
    ],
    "currentProfileId": "p1"
  })J");
}

struct Pass {
  DbEnv db;
  // Members are built in declaration order: this path needs db.dir, and the migration below needs
  // prefs, so the three cannot be reordered.
  Preferences prefs{db.dir.filePath(QStringLiteral("shared_preferences.json"))};
  Migration migration{prefs};
  Pass() {
    AppPath::setHomeForTests(db.dir.path());
    db.open();
  }
  ~Pass() { AppPath::setHomeForTests(std::nullopt); }
};

}  // namespace qor::test

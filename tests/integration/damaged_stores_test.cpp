// Every store of the home found damaged (garbage, or cut short): the user is told,
// the damaged file is kept aside with its bytes as they were, and the application
// goes on: it signs in, downloads the profile and connects.

#include <QDir>
#include <QFile>

#include "road_fixture.h"
#include "support/fake_presenter.h"

using namespace qor;
using namespace qor::actions;
using namespace qor::actions::road_test;

namespace {

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// The copies of path that were kept aside as damaged.
QStringList keptAside(const QString& path) {
  const QFileInfo info(path);
  QStringList out;
  for (const QString& name : info.dir().entryList({info.fileName() + QStringLiteral(".corrupt-*")}, QDir::Files))
    out << info.dir().filePath(name);
  return out;
}

struct Damage {
  const char* name;
  QByteArray (*make)(const QByteArray& good);
};
const Damage kDamages[] = {
    {"garbage", [](const QByteArray&) { return QByteArray("\x00\xff\x13 not what was written {{[", 28); }},
    {"truncated", [](const QByteArray& good) { return good.left(good.size() / 2); }},
};

class DamagedStores : public MainRoad {
 protected:
  void expectUsable() {
    signInWithProfile();
    runTask(root->actions().setup().updateStatus(true));
    EXPECT_TRUE(c().read(state::isStartProvider));
    EXPECT_TRUE(spinUntil([&] { return accepts(mixedPort); }, 5000));
    runTask(root->actions().setup().updateStatus(false));
  }
  test::FakePresenter presenter;
};

// The stores the start reads: the next start says so after the first frame.
TEST_F(DamagedStores, AStoreDamagedBeforeTheStartIsKeptAsideAndTheUserTold) {
  struct Store {
    const char* name;
    QString (*path)(const QTemporaryDir& dbDir);
  };
  const Store stores[] = {
      {"preferences",
       [](const QTemporaryDir&) { return QDir(AppPath::home()).filePath(QStringLiteral("shared_preferences.json")); }},
      {"database", [](const QTemporaryDir& d) { return d.filePath(QStringLiteral("database.sqlite")); }},
  };
  startApp();
  signInWithProfile();
  freshProcess();
  for (const Store& store : stores) {
    for (const Damage& damage : kDamages) {
      SCOPED_TRACE(std::string(store.name) + " " + damage.name);
      const QString path = store.path(dbDir);
      const QByteArray good = readAll(path);
      ASSERT_FALSE(good.isEmpty());
      const QByteArray bad = damage.make(good);
      writeAll(path, bad);
      const QStringList before = keptAside(path);

      startApp();
      presenter.messages.clear();
      root->global().setPresenter(&presenter);
      runTask(root->attach());
      ASSERT_TRUE(spinUntil([&] { return !presenter.messages.empty(); }, 3000));
      EXPECT_EQ(presenter.messages.front().text, AppLocalizations::current().cacheCorrupt());
      EXPECT_TRUE(presenter.messages.front().cancelable);
      EXPECT_EQ(presenter.messages.size(), 1u);

      QStringList kept = keptAside(path);
      for (const QString& k : before) kept.removeAll(k);
      ASSERT_EQ(kept.size(), 1) << kept.join(u' ').toStdString();
      EXPECT_EQ(readAll(kept.front()), bad);

      expectUsable();
      freshProcess();
    }
  }
  // A start with nothing damaged says nothing.
  startApp();
  presenter.messages.clear();
  root->global().setPresenter(&presenter);
  runTask(root->attach());
  spinUntil([] { return false; }, 300);
  EXPECT_TRUE(presenter.messages.empty());
}

// The message asks whether to clear the damaged copy: Confirm removes what was kept
// aside, and only that.
TEST_F(DamagedStores, ConfirmingTheMessageRemovesTheCopyKeptAside) {
  startApp();
  signInWithProfile();
  freshProcess();
  const QString path = QDir(AppPath::home()).filePath(QStringLiteral("shared_preferences.json"));
  const QStringList before = keptAside(path);
  writeAll(path, kDamages[0].make(readAll(path)));

  startApp();
  presenter.messages.clear();
  presenter.answer = true;
  root->global().setPresenter(&presenter);
  runTask(root->attach());
  ASSERT_TRUE(spinUntil([&] { return !presenter.messages.empty(); }, 3000));
  EXPECT_TRUE(spinUntil([&] { return keptAside(path) == before; }, 3000)) << keptAside(path).join(u' ').toStdString();
  EXPECT_TRUE(QFile::exists(path)) << "the new store went with the damaged copy";
  expectUsable();
}

// A profile file read when the profile is applied.
TEST_F(DamagedStores, ADamagedProfileFileIsKeptAsideAndTheUserTold) {
  startApp();
  signInWithProfile();
  root->global().setPresenter(&presenter);
  const QString path = AppPath::getProfilePath(QString::number(kSubscriptionProfileId));
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.name);
    const QByteArray bad = damage.make(readAll(path));
    writeAll(path, bad);
    const QStringList before = keptAside(path);
    presenter.notices.clear();

    EXPECT_FALSE(runTask(root->actions().setup().applyProfile(true)));
    EXPECT_EQ(presenter.notices, std::vector<QString>{AppLocalizations::current().profileParseErrorDesc()});
    QStringList kept = keptAside(path);
    for (const QString& k : before) kept.removeAll(k);
    ASSERT_EQ(kept.size(), 1) << kept.join(u' ').toStdString();
    EXPECT_EQ(readAll(kept.front()), bad);

    // The subscription brings a good file again; it applies and connects.
    expectUsable();
  }
}

// The engine configuration is made whole from the profile and the settings before
// each load, and the engine reads it only after that: a damaged one costs nothing
// and needs no word to the user.
TEST_F(DamagedStores, ADamagedConfigurationFileIsWrittenAgainBeforeTheEngineReadsIt) {
  startApp();
  signInWithProfile();
  const QString path = engine::ConfigSetup::configPath();
  const QByteArray good = readAll(path);
  ASSERT_FALSE(good.isEmpty());
  freshProcess();
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.name);
    const QByteArray bad = damage.make(good);
    writeAll(path, bad);
    startApp();
    presenter.messages.clear();
    root->global().setPresenter(&presenter);
    runTask(root->attach());
    expectUsable();
    EXPECT_TRUE(presenter.messages.empty());
    EXPECT_NE(readAll(path), bad);
    freshProcess();
  }
}

}  // namespace

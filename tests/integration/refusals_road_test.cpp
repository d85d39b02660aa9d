// What the user is told, and what is kept, when a start or a subscription is
// refused: against the real test panel and the stand-in engine, through the
// composition root.

#include <csignal>

#include <QFile>

#include "common/app_path.h"
#include "common/file_ext.h"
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

QByteArray profileWith(const QByteArray& proxies) {
  return "mixed-port: 7890\nproxies:\n" + proxies +
         "proxy-groups:\n  - {name: Proxy, type: select, proxies: [local-a]}\nrules:\n  - MATCH,Proxy\n";
}
const QByteArray kGoodProxy = "  - {name: local-a, type: http, server: 127.0.0.1, port: 18080}\n";

class Refusals : public MainRoad {
 protected:
  void TearDown() override {
    FileExt::setWriteHookForTests({});
    MainRoad::TearDown();
  }
  void serve(const QByteArray& profile) {
    panelProcess.control("PUT", QStringLiteral("/_control/subscription"), profile);
  }
  QString profileFile() const { return AppPath::getProfilePath(QString::number(kSubscriptionProfileId)); }
  test::FakePresenter presenter;
};

// The engine runs but holds no configuration, and none can be written (a read-only
// or full home): a connect is not reported as made while nothing listens.
TEST_F(Refusals, AConnectWhoseConfigurationCannotBeWrittenStaysDisconnectedAndSaysWhy) {
  startApp();
  signInWithProfile();
  root->global().setPresenter(&presenter);
  c().set(state::initProvider, true);
  // From here every write fails, as in a home that has become read-only. The engine
  // goes and comes back: it is initialised, but no configuration reaches it.
  FileExt::setWriteHookForTests([](qint64) { throw FileError("cannot write: read-only file system"); });
  auto& process = root->actions().manager().process();
  const int revision = process.revision();
  ASSERT_EQ(::kill(pid_t(process.processId()), SIGKILL), 0);
  ASSERT_TRUE(spinUntil([&] { return process.revision() > revision && root->actions().core().isInitialized(); }, 8000));
  ASSERT_TRUE(spinUntil([&] { return !root->actions().isRestoringEngine(); }, 5000));
  presenter.notices.clear();

  runTask(root->actions().setup().updateStatus(true));
  EXPECT_FALSE(c().read(state::isStartProvider));
  EXPECT_EQ(c().read(state::runTimeProvider), std::nullopt);  // no timer runs
  EXPECT_FALSE(root->actions().setup().startTime().has_value());
  EXPECT_FALSE(accepts(mixedPort));
  EXPECT_FALSE(proxySetRecorded());
  const QString told =
      AppLocalizations::current().startFailedWithCause(AppLocalizations::current().engineConfigWriteFailed());
  EXPECT_NE(std::find(presenter.notices.begin(), presenter.notices.end(), told), presenter.notices.end())
      << (presenter.notices.empty() ? std::string("no notice") : presenter.notices.back().toStdString());
  EXPECT_FALSE(accepts(mixedPort)) << "the engine opened its port after the failed start";

  // With the disk writable again the next press connects.
  FileExt::setWriteHookForTests({});
  runTask(root->actions().setup().updateStatus(true));
  EXPECT_TRUE(c().read(state::isStartProvider));
  EXPECT_TRUE(spinUntil([&] { return accepts(mixedPort); }, 5000));
}

// A subscription past the size cap never reaches the engine: the running connection
// goes on with the profile it has, and the user reads that the profile is too large.
TEST_F(Refusals, AnOversizedSubscriptionIsRefusedAndTheRunningConnectionSurvives) {
  startApp();
  signInWithProfile();
  root->global().setPresenter(&presenter);
  c().set(state::initProvider, true);
  runTask(root->actions().setup().updateStatus(true));
  ASSERT_TRUE(c().read(state::isStartProvider));
  ASSERT_TRUE(spinUntil([&] { return accepts(mixedPort); }, 5000));
  const QByteArray before = readAll(profileFile());

  QByteArray big = profileWith(kGoodProxy);
  big += QByteArray(kMaxProfileBytes, '#') + "\n";
  serve(big);
  const panel::ImportResult result = runTask(panel::SubscriptionProfileSync::importOrUpdateNodesWithFallback());
  EXPECT_EQ(result.errorMessage,
            l10n().updateProfileFailed(l10n().profileTooLarge(int(kMaxProfileBytes / (1024 * 1024)))));
  EXPECT_EQ(readAll(profileFile()), before);
  spinUntil([] { return false; }, 300);
  EXPECT_EQ(crashes, 0);
  EXPECT_TRUE(c().read(state::isStartProvider));
  EXPECT_TRUE(accepts(mixedPort));
}

// Each refusal of a downloaded profile says its own cause, and the last good
// profile stays as it was.
TEST_F(Refusals, EachRefusedSubscriptionSaysItsCauseAndKeepsTheLastGoodProfile) {
  startApp();
  signInWithProfile();
  const QByteArray before = readAll(profileFile());
  const AppLocalizations& l = AppLocalizations::current();
  struct Case {
    const char* name;
    QByteArray profile;
    QString cause;
  };
  const std::vector<Case> cases{
      {"a broken file", "proxies: [ {name: a, port: 1\n  - : :", l.profileParseErrorDesc()},
      {"two proxies of one name", profileWith(kGoodProxy + kGoodProxy), l.profileDuplicateProxyName("local-a")},
      {"port 70000", profileWith("  - {name: local-a, type: http, server: 127.0.0.1, port: 70000}\n"),
       l.profileProxyPortInvalid("local-a", "70000")},
      {"port 0", profileWith("  - {name: local-a, type: http, server: 127.0.0.1, port: 0}\n"),
       l.profileProxyPortInvalid("local-a", "0")},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    serve(k.profile);
    const panel::ImportResult result = runTask(panel::SubscriptionProfileSync::importOrUpdateNodesWithFallback());
    EXPECT_EQ(result.errorMessage, l.updateProfileFailed(k.cause));
    EXPECT_EQ(readAll(profileFile()), before);
  }
}

}  // namespace

// The account's secrets (session token, password, e-mail, subscription link, uuid)
// are used along the whole main road and then looked for in everything the
// application leaves behind: the printed log, the engine layer's log, the in-app log
// with the engine's output, the exported log file, the files of the home folder, the
// database and the requests sent to the services around the panel. None may appear
// in the clear.

#include <QDirIterator>
#include <QFile>
#include <QUrl>

#include "road_fixture.h"

#include "engine/engine_log.h"

using namespace qor;
using namespace qor::actions;
using namespace qor::actions::road_test;

namespace {

// The save dialog's answer, as a coroutine of its own so that it holds its path.
QCoro::Task<std::optional<QString>> chosen(QString path) { co_return path; }

class SecretsRoad : public MainRoad {
 protected:
  void SetUp() override {
    MainRoad::SetUp();
    CommonPrint::setPrinterForTests([this](const QString& line) { printed << line; });
    engine::setLogSink([this](LogLevel, const QString& line) { engineLines << line; });
    pickSavePath = [this](QString) { return chosen(exportPath); };
  }
  void TearDown() override {
    MainRoad::TearDown();
    engine::setLogSink({});
    CommonPrint::setPrinterForTests({});
  }

  // The named secrets with their URL-encoded forms.
  void addSecret(const QString& name, const QString& value) {
    ASSERT_FALSE(value.isEmpty()) << name.toStdString();
    secrets.push_back({name, value.toUtf8()});
    const QByteArray encoded = QUrl::toPercentEncoding(value);
    if (encoded != value.toUtf8()) secrets.push_back({name + QStringLiteral(" (URL-encoded)"), encoded});
  }
  // Every secret found in the bytes of the named place.
  void expectNoSecretIn(const QString& place, const QByteArray& bytes) {
    for (const auto& [name, value] : secrets)
      EXPECT_FALSE(bytes.contains(value)) << name.toStdString() << " in " << place.toStdString();
  }

  QStringList printed;
  QStringList engineLines;
  QTemporaryDir saveDir;
  QString exportPath = saveDir.filePath(QStringLiteral("exported.log"));
  std::vector<std::pair<QString, QByteArray>> secrets;
};

QByteArray fileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST_F(SecretsRoad, NoSecretReachesALogAFileOrAnOutsideService) {
  startApp(true);  // the in-app log receives the application's lines from here on
  c().update(state::appSettingProvider, [](AppSettingProps p) {
    p.openLogs = true;  // the engine's output reaches the log too
    return p;
  });
  signInWithProfile();
  runTask(panel::PanelAction::refreshPanelDataSilently(c(), true, true));
  c().set(state::initProvider, true);

  const auto token = panel::ApiService::instance().token();
  const auto user = c().read(panel::userInfoProvider);
  const auto subscription = c().read(panel::subscribeInfoProvider);
  ASSERT_TRUE(token && user && subscription && subscription->subscribeUrl);
  addSecret(QStringLiteral("token"), *token);
  if (token->startsWith(QLatin1String("Bearer "))) addSecret(QStringLiteral("bare token"), token->mid(7));
  addSecret(QStringLiteral("password"), QStringLiteral("demo123456"));
  addSecret(QStringLiteral("e-mail"), QStringLiteral("demo@qor.test"));
  addSecret(QStringLiteral("subscription link"), *subscription->subscribeUrl);
  addSecret(QStringLiteral("uuid"), user->uuid);

  auto& a = root->actions();
  startRun(a.setup());
  ASSERT_TRUE(spinUntil([&] { return c().read(state::isStartProvider); }, 5000));
  QTcpSocket browser;
  EXPECT_EQ(fetchThroughProxy(browser, mixedPort, origin.server.serverPort()), QByteArray("hello"));
  runTask(a.setup().updateStatus(false));
  ASSERT_TRUE(spinUntil([&] { return !c().read(state::isStartProvider); }, 5000));
  spinUntil([] { return false; }, 300);  // queued log lines settle

  ASSERT_TRUE(runTask(a.logs().exportLogs()));
  const QByteArray exported = fileBytes(exportPath);
  ASSERT_FALSE(exported.isEmpty());
  expectNoSecretIn(QStringLiteral("the exported log"), exported);

  const auto logs = c().read(state::logsProvider)->list();
  bool engineOutputSeen = false;
  for (const auto& log : logs) {
    expectNoSecretIn(QStringLiteral("the in-app log line: ") + log.payload, log.payload.toUtf8());
    engineOutputSeen |= log.payload.contains(QStringLiteral("configuration loaded"));
  }
  EXPECT_TRUE(engineOutputSeen);

  // Printing is rate-bounded: every line waits its turn but none is dropped.
  spinUntil([] { return false; }, int(CommonPrint::kWindowMs) + 200);
  ASSERT_FALSE(printed.isEmpty());
  for (const auto& line : printed) expectNoSecretIn(QStringLiteral("the printed line: ") + line, line.toUtf8());
  for (const auto& line : engineLines)
    expectNoSecretIn(QStringLiteral("the engine layer's line: ") + line, line.toUtf8());

  // The home folder: the preference file holds the sensitive keys only encrypted.
  const QString prefsPath = QDir(AppPath::home()).filePath(Preferences::kFileName);
  const Json prefs = Json::parse(fileBytes(prefsPath).toStdString(), nullptr, false);
  ASSERT_TRUE(prefs.is_object());
  bool tokenKeySeen = false;
  for (const auto& [key, value] : prefs.items()) {
    if (!SecurePreferences::isSensitiveKey(toQString(key)) || !value.is_string()) continue;
    tokenKeySeen |= key.find("auth_token") != std::string::npos;
    EXPECT_TRUE(toQString(value.get<std::string>()).startsWith(QStringLiteral("enc1:"))) << key;
  }
  EXPECT_TRUE(tokenKeySeen);
  QDirIterator files(AppPath::home(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  int scanned = 0;
  while (files.hasNext()) {
    const QString path = files.next();
    expectNoSecretIn(path, fileBytes(path));
    ++scanned;
  }
  EXPECT_GT(scanned, 1);

  // The database keeps the subscription link encrypted (read once the process has ended).
  stopApp();
  QByteArray databaseBytes;
  for (const auto& info : QDir(dbDir.path()).entryInfoList({QStringLiteral("database.sqlite*")}, QDir::Files))
    databaseBytes += fileBytes(info.filePath());
  ASSERT_FALSE(databaseBytes.isEmpty());
  for (const QString& plain : {*subscription->subscribeUrl, *token})
    EXPECT_FALSE(databaseBytes.contains(plain.toUtf8())) << "the database holds " << plain.toStdString();

  // The services around the panel (configuration storage, resolvers, IP information)
  // never receive the account's secrets; only the panel's API and its subscription
  // file server may.
  int outside = 0;
  for (const auto& r : panelProcess.requests()) {
    const QString path = toQString(r["path"].get<std::string>());
    if (path.startsWith(QLatin1String("/api/")) || path.startsWith(QLatin1String("/sub/"))) continue;
    expectNoSecretIn(QStringLiteral("the request to ") + path, QByteArray::fromStdString(r.dump()));
    ++outside;
  }
  EXPECT_GT(outside, 0);
}

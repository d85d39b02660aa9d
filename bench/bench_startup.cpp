// Cold start of the application to the first frame of its first page, against the
// page floor (bench_page_floor: the same root QML, kit and first page with the same
// fonts over a state of defaults, with no services) started the same way; and, as
// information, the page floor against a bare QML window of the same size. Both run as fresh
// processes on the offscreen platform, each in a home of its own, so each launch
// pays the whole start-up; each reports the moment its frame was swapped on the
// monotonic clock, and the time is counted from just before the process started.
// The time to the process's end (its teardown included) is reported beside it.
//
// Signed out (an empty home) the first page is the sign-in page; signed in (a home
// holding a session token) it is the home shell; signed in with a large subscription
// (the token, and a subscription profile of 5,000 proxies in 300 groups stored as the
// application stores it: its row, its encrypted file and the current profile), the
// home shell as well.
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <QCoro/QCoroTask>

#include "common/app_path.h"
#include "large_subscription.h"
#include "models/config.h"
#include "models/profile.h"
#include "storage/config_encrypt.h"
#include "storage/database.h"
#include "storage/preferences.h"
#include "storage/profile_files.h"
#include "storage/profiles_dao.h"
#include "storage/secure_preferences.h"
#include "support/ratio.h"

namespace {

QString binDir() { return QCoreApplication::applicationDirPath(); }

// Where the application keeps its files under a home (its data location).
const QString kAppHome = QStringLiteral("data/qor/qor");

double nowNs() {
  return double(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

struct Launch {
  double toFrameNs = 0;
  double toExitNs = 0;
};

// The files of `from` and of its folders, copied under `to`.
void copyTree(const QString& from, const QString& to) {
  QDir().mkpath(to);
  for (const QString& name : QDir(from).entryList(QDir::Files))
    QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name));
  for (const QString& name : QDir(from).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    copyTree(QDir(from).filePath(name), QDir(to).filePath(name));
}

// One cold start in a copy of `seed` (empty when none); the route its frame shows
// must be `route`.
Launch launch(const QString& program, const QString& seed, const QString& route, const QStringList& args = {}) {
  QTemporaryDir home;
  if (!seed.isEmpty()) copyTree(seed, home.filePath(kAppHome));
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("HOME", home.path());
  env.insert("XDG_DATA_HOME", home.path() + "/data");
  env.insert("XDG_CONFIG_HOME", home.path() + "/config");
  env.insert("XDG_RUNTIME_DIR", home.path());
  env.insert("QOR_EXIT_AFTER_FIRST_FRAME", "1");
  p.setProcessEnvironment(env);
  const double start = nowNs();
  p.start(program, args);
  const bool finished = p.waitForFinished(30000);
  const double end = nowNs();
  const QList<QByteArray> report = p.readAllStandardOutput().trimmed().split('\n').last().split(' ');
  if (!finished || p.exitCode() != 0 || report.size() != 3 || report[0] != "first-page-frame" ||
      report[1] != route.toUtf8()) {
    std::fprintf(stderr, "%s failed (wanted the frame of %s): %s\n%s\n", qPrintable(program), qPrintable(route),
                 report.join(' ').constData(), p.readAllStandardError().constData());
    std::abort();
  }
  return {report[2].toDouble() - start, end - start};
}

// A home as a signed-in user's is: a session token, and with `subscription` the
// panel's subscription profile holding it, current.
QString seedSignedIn(const QString& dir, const QByteArray& subscription) {
  qor::AppPath::setHomeForTests(dir);
  qor::Preferences::resetInstanceForTests();
  bool ok = QCoro::waitFor(qor::SecurePreferences::instance().setString(QStringLiteral("auth_token"),
                                                                        QStringLiteral("bench-session-token")));
  if (ok && !subscription.isEmpty()) {
    qor::Config config;
    config.currentProfileId = qor::kPanelProfileId;
    ok = QCoro::waitFor(qor::Preferences::instance().saveConfig(config));
    qor::Database db(
        qor::DatabaseOptions{[]() -> QCoro::Task<QString> { co_return co_await qor::AppPath::databasePath(); },
                             []() -> QCoro::Task<bool> { co_return true; }, []() -> QCoro::Task<void> { co_return; }});
    qor::Profile profile;
    profile.id = qor::kPanelProfileId;
    profile.label = QStringLiteral("bench");
    profile.url = QStringLiteral("http://127.0.0.1:9/sub");
    profile.lastUpdateDate = QDateTime::currentDateTimeUtc();
    profile.currentGroupName = QStringLiteral("group 0");
    ok = ok && QCoro::waitFor(db.profilesDao().put(profile)) == profile.id;
    qor::writeEncryptedConfigFile(qor::ProfileFiles::file(profile), subscription);
    QCoro::waitFor(db.close());
  }
  qor::Preferences::resetInstanceForTests();
  qor::AppPath::setHomeForTests(std::nullopt);
  if (!ok) std::abort();
  return dir;
}

const QString& signedInSeed() {
  static QTemporaryDir dir;
  static const QString path = seedSignedIn(dir.path(), {});
  return path;
}

const QString& largeSubscriptionSeed() {
  static QTemporaryDir dir;
  static const QString path = seedSignedIn(dir.path(), qor::bench::largeSubscription());
  return path;
}

struct Program {
  QString path;
  QString seed;
  QString route;
  QStringList args;
};

void coldStart(benchmark::State& state, const Program& subject, const Program& floor) {
  double subjectExit = 0, floorExit = 0;
  qor::bench::ratioOfMeasured(
      state,
      [&] {
        const Launch l = launch(subject.path, subject.seed, subject.route, subject.args);
        subjectExit += l.toExitNs;
        return l.toFrameNs;
      },
      [&] {
        const Launch l = launch(floor.path, floor.seed, floor.route, floor.args);
        floorExit += l.toExitNs;
        return l.toFrameNs;
      });
  const double n = double(state.iterations());
  state.counters["subject_exit_ns"] = subjectExit / n;
  state.counters["floor_exit_ns"] = floorExit / n;
}

Program app(const QString& seed, const QString& route) { return {binDir() + "/qor", seed, route, {}}; }
Program pageFloor(bool signedIn) {
  return {binDir() + "/bench_page_floor", QString(), signedIn ? QStringLiteral("/home") : QStringLiteral("/login"),
          signedIn ? QStringList() : QStringList{QStringLiteral("--signed-out")}};
}
Program bareWindow() { return {binDir() + "/bench_minimal_window", QString(), QStringLiteral("/"), {}}; }

void BM_ColdStartToFirstFrame(benchmark::State& state) {
  coldStart(state, app(QString(), QStringLiteral("/login")), pageFloor(false));
}
QOR_RATIO_BENCHMARK(BM_ColdStartToFirstFrame)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_ColdStartSignedInToFirstFrame(benchmark::State& state) {
  coldStart(state, app(signedInSeed(), QStringLiteral("/home")), pageFloor(true));
}
QOR_RATIO_BENCHMARK(BM_ColdStartSignedInToFirstFrame)->Iterations(5)->Unit(benchmark::kMillisecond);

// Signed in with a subscription of 5,000 proxies: to the home shell's first frame.
void BM_ColdStartSignedInOn5000ProxiesToFirstFrame(benchmark::State& state) {
  coldStart(state, app(largeSubscriptionSeed(), QStringLiteral("/home")), pageFloor(true));
}
QOR_RATIO_BENCHMARK(BM_ColdStartSignedInOn5000ProxiesToFirstFrame)->Iterations(5)->Unit(benchmark::kMillisecond);

// Information: what the pages themselves cost against a window with one rectangle.
void BM_PageFloorAgainstBareWindow(benchmark::State& state) {
  coldStart(state, pageFloor(state.range(0) != 0), bareWindow());
}
QOR_RATIO_BENCHMARK(BM_PageFloorAgainstBareWindow)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

QOR_QT_BENCHMARK_MAIN()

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
// holding a session token) it is the home shell.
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
#include "storage/preferences.h"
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

// One cold start in a copy of `seed` (empty when none); the route its frame shows
// must be `route`.
Launch launch(const QString& program, const QString& seed, const QString& route, const QStringList& args = {}) {
  QTemporaryDir home;
  if (!seed.isEmpty()) {
    QDir().mkpath(home.filePath(kAppHome));
    for (const QString& name : QDir(seed).entryList(QDir::Files))
      QFile::copy(QDir(seed).filePath(name), QDir(home.filePath(kAppHome)).filePath(name));
  }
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

// A home holding a session token, as a signed-in user's is.
const QString& signedInSeed() {
  static QTemporaryDir dir;
  static const bool seeded = [] {
    qor::AppPath::setHomeForTests(dir.path());
    qor::Preferences::resetInstanceForTests();
    const bool ok = QCoro::waitFor(qor::SecurePreferences::instance().setString(QStringLiteral("auth_token"),
                                                                                QStringLiteral("bench-session-token")));
    qor::Preferences::resetInstanceForTests();
    qor::AppPath::setHomeForTests(std::nullopt);
    return ok;
  }();
  if (!seeded) std::abort();
  static const QString path = dir.path();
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

// Information: what the pages themselves cost against a window with one rectangle.
void BM_PageFloorAgainstBareWindow(benchmark::State& state) {
  coldStart(state, pageFloor(state.range(0) != 0), bareWindow());
}
QOR_RATIO_BENCHMARK(BM_PageFloorAgainstBareWindow)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

QOR_QT_BENCHMARK_MAIN()

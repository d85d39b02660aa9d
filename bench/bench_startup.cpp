// Cold start of the application to its first frame, against a bare QML window of the
// same size started the same way. Both run as fresh processes on the offscreen
// platform with an empty home, so each launch pays the whole start-up.
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cstdlib>

#include "support/ratio.h"

namespace {

QString binDir() { return QCoreApplication::applicationDirPath(); }

void launch(const QString& program) {
  QTemporaryDir home;
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("HOME", home.path());
  env.insert("XDG_DATA_HOME", home.path() + "/data");
  env.insert("XDG_CONFIG_HOME", home.path() + "/config");
  env.insert("XDG_RUNTIME_DIR", home.path());
  env.insert("QOR_EXIT_AFTER_FIRST_FRAME", "1");
  p.setProcessEnvironment(env);
  p.start(program, {});
  if (!p.waitForFinished(30000) || p.exitCode() != 0) {
    std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), p.readAllStandardError().constData());
    std::abort();
  }
}

void BM_ColdStartToFirstFrame(benchmark::State& state) {
  const QString app = binDir() + "/qor";
  const QString floor = binDir() + "/bench_minimal_window";
  qor::bench::ratioAgainstFloor(state, [&] { launch(app); }, [&] { launch(floor); });
}
QOR_RATIO_BENCHMARK(BM_ColdStartToFirstFrame)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

QOR_QT_BENCHMARK_MAIN()

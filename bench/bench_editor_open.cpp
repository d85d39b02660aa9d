// Opening a 5 MB YAML profile in the code editor page, up to its first frame on
// screen, against the floor of loading the same text into a plain QTextDocument.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>
#include <QTextDocument>

#include "support/ratio.h"

// The text, engine and host component are made once; each timed lambda then reads its own clock
// before its window or document is destroyed, so teardown stays out of the nanoseconds it returns
// to ratioOfMeasured. Importing the static plugins here lets the inline host QML find the Qor
// modules.
Q_IMPORT_QML_PLUGIN(Qor_KitPlugin)
Q_IMPORT_QML_PLUGIN(Qor_L10nPlugin)
Q_IMPORT_QML_PLUGIN(Qor_ViewPlugin)
Q_IMPORT_QML_PLUGIN(Qor_ViewsPlugin)

namespace {

QString largeProfile() {
  QString text;
  // The loop checks the size before appending, so the last line can run past 5 Mi characters; the
  // slack takes that overrun without a reallocation.
  text.reserve(5 * 1024 * 1024 + 4096);
  text += QStringLiteral("mixed-port: 7890\nproxies:\n");
  // Ports wrap to stay valid: i = 49999 gives 59999 and i = 50000 gives 10000 again.
  for (int i = 0; text.size() < 5 * 1024 * 1024; ++i)
    text += QStringLiteral(
                "  - {name: \"node-%1\", type: ss, server: s%1.example.net, port: %2, cipher: aes-128-gcm, password: "
                "\"secret\"}\n")
                .arg(i)
                .arg(10000 + i % 50000);
  return text;
}

void BM_EditorFirstPaint(benchmark::State& state) {
  const QString text = largeProfile();
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  QQmlComponent host(&engine);
  // Compiled before timing starts, so the subject measures creating the window, not parsing this
  // host source.
  host.setData(
      "import QtQuick\nimport Qor.Views\n"
      "Window { id: w; width: 1000; height: 700; visible: true\n"
      "  property string text\n"
      "  CodeEditorPage { anchors.fill: parent; initialText: w.text; languages: [\"yaml\"] } }\n",
      QUrl(QStringLiteral("qrc:/bench/EditorHost.qml")));
  qor::bench::ratioOfMeasured(
      state,
      [&] {
        QElapsedTimer t;
        t.start();
        std::unique_ptr<QObject> window(host.createWithInitialProperties({{QStringLiteral("text"), text}}));
        auto* quick = qobject_cast<QQuickWindow*>(window.get());
        if (!quick) {
          state.SkipWithError(host.errorString().toUtf8().constData());
          return 0.0;
        }
        bool painted = false;
        // With the window as context object, a signal from a render thread is queued to this
        // thread, where processEvents delivers it.
        QObject::connect(quick, &QQuickWindow::frameSwapped, quick, [&] { painted = true; });
        while (!painted) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return double(t.nsecsElapsed());
      },
      [&] {
        QElapsedTimer t;
        t.start();
        QTextDocument doc;
        doc.setPlainText(text);
        benchmark::DoNotOptimize(doc.blockCount());
        return double(t.nsecsElapsed());
      });
}
QOR_RATIO_BENCHMARK(BM_EditorFirstPaint)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Qt takes its own options, such as -platform, out of argv before the benchmark library parses
  // the rest.
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// The floor of the start-up benchmark: a bare QML window of the application's size
// that reports its first frame as the application reports its first page's
// ("first-page-frame ROUTE NANOSECONDS" on the monotonic clock) and exits.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <atomic>
#include <chrono>
#include <cstdio>

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);
  QQmlApplicationEngine engine;
  engine.loadData(R"(import QtQuick
Window { width: 750; height: 600; visible: true; Rectangle { anchors.fill: parent; color: "white" } })");
  if (engine.rootObjects().isEmpty()) return 1;
  auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
  static std::atomic<bool> done{false};
  QObject::connect(
      window, &QQuickWindow::frameSwapped, window,
      [] {
        if (done.exchange(true)) return;
        const auto ns =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count();
        std::printf("first-page-frame / %lld\n", static_cast<long long>(ns));
        std::fflush(stdout);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
      },
      Qt::DirectConnection);
  return QGuiApplication::exec();
}

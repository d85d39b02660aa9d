#include "app/window/first_page_probe.h"

#include <QCoreApplication>
#include <QQuickWindow>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>

namespace qor::app {

void exitAfterFirstPageFrame(QQuickWindow* window) {
  struct Probe {
    QByteArray route;
    std::atomic<bool> synced{false};
    std::atomic<bool> done{false};
  };
  auto probe = std::make_shared<Probe>();
  // The scene is synchronised while the window's thread waits, so the route read
  // here is the one whose page that frame draws; a frame swapped before it (the
  // gate's, or one already on its way) does not count.
  QObject::connect(
      window, &QQuickWindow::beforeSynchronizing, window,
      [window, probe] {
        if (probe->synced) return;
        const QString route = window->property("shownRoute").toString();
        if (route.isEmpty() || route == QLatin1String("/")) return;
        probe->route = route.toUtf8();
        probe->synced = true;
      },
      Qt::DirectConnection);
  QObject::connect(
      window, &QQuickWindow::frameSwapped, window,
      [probe] {
        if (!probe->synced || probe->done.exchange(true)) return;
        const auto ns =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count();
        std::printf("first-page-frame %s %lld\n", probe->route.constData(), static_cast<long long>(ns));
        std::fflush(stdout);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
      },
      Qt::DirectConnection);
}

}  // namespace qor::app

#include "web/web_setup.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QQuickWindow>

namespace qor::web {

void prepareWebViews() {
  QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  flags += " --disable-background-networking --disable-component-update --disable-sync";
  if (::geteuid() == 0) flags += " --no-sandbox";
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
  if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  // What the web engine needs from the application object, set here so that the
  // engine itself (a very large library) is loaded only by the first view, through
  // its QML import, and not at every start.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
}

}  // namespace qor::web

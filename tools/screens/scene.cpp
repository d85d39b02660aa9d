#include "scene.h"

#include <QQuickWindow>
#include <QVariant>

#include "app/app_root.h"
#include "base/async.h"
#include "session.h"
#include "shell/global_state.h"

namespace qor::screens {

bool Scene::showSheet(const QUrl& content) const {
  QVariant opened;
  return QMetaObject::invokeMethod(&window_, "showSheet", Q_RETURN_ARG(QVariant, opened), Q_ARG(QVariant, content)) &&
         opened.toBool();
}

bool Scene::showExtend(const QUrl& content, int maxWidth) const {
  QVariant opened;
  return QMetaObject::invokeMethod(&window_, "showExtend", Q_RETURN_ARG(QVariant, opened), Q_ARG(QVariant, content),
                                   Q_ARG(QVariant, maxWidth)) &&
         opened.toBool();
}

bool Scene::showMessage(const QString& text, const QString& title, const QString& confirmText) const {
  // Answered when the window closes its layers before it goes.
  auto* global = &session_.root().global();
  async::spawn([global, text, title, confirmText]() -> QCoro::Task<> {
    co_await global->showMessage(text, title, confirmText, true);
  });
  return true;
}

bool Scene::layerOpen() const { return window_.property("layerOpen").toBool(); }

}  // namespace qor::screens

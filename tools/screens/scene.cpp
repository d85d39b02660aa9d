#include "scene.h"

#include <QAccessible>
#include <QQuickItem>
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

bool Scene::showMessage(const QString& text, const QString& title, const QString& confirmText) const {
  // Answered when the window closes its layers before it goes.
  auto* global = &session_.root().global();
  async::spawn([global, text, title, confirmText]() -> QCoro::Task<> {
    co_await global->showMessage(text, title, confirmText, true);
  });
  return true;
}

namespace {
QQuickItem* shownItem(QQuickItem* item, const QString& name) {
  if (!item->isVisible()) return nullptr;
  if (item->objectName() == name) return item;
  for (auto* c : item->childItems())
    if (auto* found = shownItem(c, name)) return found;
  return nullptr;
}
}  // namespace

bool Scene::press(const QString& objectName) const {
  QQuickItem* item = shownItem(window_.contentItem(), objectName);
  QAccessibleInterface* a = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
  QAccessibleActionInterface* actions = a ? a->actionInterface() : nullptr;
  if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::pressAction())) return false;
  actions->doAction(QAccessibleActionInterface::pressAction());
  return true;
}

bool Scene::layerOpen() const { return window_.property("layerOpen").toBool(); }

}  // namespace qor::screens

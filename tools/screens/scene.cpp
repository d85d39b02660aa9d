/*
 * Drives the application window for the entry steps: opens layers and pages, finds shown items,
 * presses them and waits for conditions. Opening goes through functions of the QML window called
 * by name, and their returned value decides success. Steps usually open something, poll find()
 * through waitUntil() until it appears, then press it. All of this runs on the calling thread, so
 * the interface advances only while events are processed.
 */
#include "scene.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThread>
#include <QVariant>

#include "app/app_root.h"
#include "base/async.h"
#include "session.h"
#include "shell/global_state.h"

namespace qor::screens {

bool Scene::showSheet(const QUrl& content) const {
  QVariant opened;
  // QML functions take and return QVariant, so the arguments are wrapped as such for the call to
  // match. It fails both when the window has no such function and when the function returns
  // something false.
  return QMetaObject::invokeMethod(&window_, "showSheet", Q_RETURN_ARG(QVariant, opened), Q_ARG(QVariant, content)) &&
         opened.toBool();
}

bool Scene::showDialog(const QUrl& content, const QVariantMap& props) const {
  QVariant opened;
  return QMetaObject::invokeMethod(&window_, "showDialog", Q_RETURN_ARG(QVariant, opened), Q_ARG(QVariant, content),
                                   Q_ARG(QVariant, props)) &&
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
  // Started without waiting, because the awaited call ends only when the message is answered;
  // waiting here would hold up the picture. The true below therefore says only that the message
  // was requested.
  async::spawn([global, text, title, confirmText]() -> QCoro::Task<> {
    co_await global->showMessage(text, title, confirmText, true);
  });
  return true;
}

bool Scene::openPage(shell::PageId id, const QVariantMap& props) {
  QVariant opened;
  // The result is also kept in pagePushed_, so a failed attempt clears what an earlier successful
  // one had set.
  pagePushed_ = QMetaObject::invokeMethod(&window_, "openPage", Q_RETURN_ARG(QVariant, opened),
                                          Q_ARG(QVariant, static_cast<int>(id)), Q_ARG(QVariant, props)) &&
                opened.toBool();
  return pagePushed_;
}

bool Scene::layerOpen() const { return window_.property("layerOpen").toBool(); }

namespace {
QQuickItem* findShownItem(QQuickItem* item, const QString& name) {
  // A hidden item ends the search of its whole subtree, so a name on a page that is loaded but not
  // visible is not found. Otherwise the first match, parents before children, wins.
  if (!item || !item->isVisible()) return nullptr;
  if (item->objectName() == name) return item;
  for (auto* c : item->childItems())
    if (auto* found = findShownItem(c, name)) return found;
  return nullptr;
}
}  // namespace

QQuickItem* Scene::find(const QString& name) const { return findShownItem(window_.contentItem(), name); }

bool Scene::press(QQuickItem* item) {
  QAccessibleInterface* a = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
  QAccessibleActionInterface* actions = a ? a->actionInterface() : nullptr;
  // Presses through the accessibility action, so no pointer position is needed; a null item or one
  // without a press action gives false. True does not tell what the press led to, so callers wait
  // for that themselves.
  if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::pressAction())) return false;
  actions->doAction(QAccessibleActionInterface::pressAction());
  return true;
}

bool Scene::waitUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer timer;
  timer.start();
  // The condition is tested before the clock, so one that already holds succeeds even with ms at
  // 0. The limit is checked between rounds and can be overrun by one round of events.
  while (!done()) {
    if (timer.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

}  // namespace qor::screens

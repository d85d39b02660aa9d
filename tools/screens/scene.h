#pragma once
// The window of one screenshot with its page shown, as an entry's open step sees it:
// the window's kit navigator and the application around it.

#include <functional>

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include "shell/page_directory.h"

class QQuickItem;
class QQuickWindow;

namespace qor::screens {

class Session;

class Scene {
 public:
  Scene(QQuickWindow& window, Session& session) : window_(window), session_(session) {}

  QQuickWindow& window() const { return window_; }
  Session& session() const { return session_; }

  // The QML at url (an AdaptiveSheetScaffold) opened as a kit sheet over the page, as
  // a page opens one: a bottom sheet on mobile width, a side sheet on desktop width.
  bool showSheet(const QUrl& content) const;
  // The QML at url (a dialog's content) opened as a kit dialog with props, as a page
  // opens one.
  bool showDialog(const QUrl& content, const QVariantMap& props = {}) const;
  // A page as showExtend opens it: pushed on a narrow window, a side sheet on a wide one.
  bool showExtend(const QUrl& content, int maxWidth) const;
  // A message dialog through the application's presenter, as the application asks
  // for one (the global state's showMessage); cancelable.
  bool showMessage(const QString& text, const QString& title, const QString& confirmText) const;
  // A page of the directory opened from the front page as pages open it (a side sheet
  // on desktop width, a pushed page on mobile width).
  bool openPage(shell::PageId id, const QVariantMap& props = {});
  // Whether a sheet, dialog or menu is open over the front page.
  bool layerOpen() const;
  // The shown item of that object name, or none.
  QQuickItem* find(const QString& objectName) const;
  // Presses a control (or the shown control of that object name) through its
  // accessibility action, as a screen reader does.
  static bool press(QQuickItem* item);
  bool press(const QString& objectName) const { return press(find(objectName)); }
  // Runs the event loop until done holds or ms have passed.
  static bool waitUntil(const std::function<bool()>& done, int ms);
  // The open step placed a page of its own over the front one (a page opened as a
  // side sheet on the desktop width is a full page on the mobile width).
  void markPagePushed() { pagePushed_ = true; }
  bool pagePushed() const { return pagePushed_; }
  // The open step changed the front page itself (a form under way) and saw the change.
  void markChangedInPlace() { changedInPlace_ = true; }
  bool changedInPlace() const { return changedInPlace_; }

 private:
  QQuickWindow& window_;
  Session& session_;
  bool pagePushed_ = false;
  bool changedInPlace_ = false;
};

}  // namespace qor::screens

#pragma once
// The window of one screenshot with its page shown, as an entry's open step sees it:
// the window's kit navigator and the application around it.

#include <QString>
#include <QUrl>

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
  // A page as showExtend opens it: pushed on a narrow window, a side sheet on a wide one.
  bool showExtend(const QUrl& content, int maxWidth) const;
  // A message dialog through the application's presenter, as the application asks
  // for one (the global state's showMessage); cancelable.
  bool showMessage(const QString& text, const QString& title, const QString& confirmText) const;
  // Whether a sheet, dialog or menu is open over the front page.
  bool layerOpen() const;

 private:
  QQuickWindow& window_;
  Session& session_;
};

}  // namespace qor::screens

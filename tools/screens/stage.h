#pragma once
// One entry brought on screen as the screenshot program pictures it: its routes
// placed on the root navigator, a window of the given size whose kit navigator
// follows them, the entry's cells written and its open step run. The screenshot
// program takes its pictures of it; the accessibility walk walks it.

#include <memory>
#include <set>

#include <QSize>
#include <QString>

#include "pages.h"

class QQmlEngine;
class QQuickItem;
class QQuickWindow;

namespace qor::screens {

class Session;

class Stage {
 public:
  // Makes the window and shows the entry in it; failure() tells what went wrong.
  Stage(QQmlEngine& engine, Session& session, const Page& page, QSize size);
  // Closes what is open over the page (whoever waits for an answer gets none) and
  // drops the window.
  ~Stage();
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  bool ok() const { return failure_.isEmpty(); }
  const QString& failure() const { return failure_; }
  QQuickWindow* window() const { return window_.get(); }

  // The pages of the directory whose QML shows in the window now.
  std::set<shell::PageId> shownPages() const;
  // The shown item made from the QML of that page nearest the root of the window's
  // tree, or none.
  QQuickItem* shownPage(shell::PageId id) const;

 private:
  bool fail(const QString& why);

  std::unique_ptr<QQuickWindow> window_;
  QString failure_;
};

// The directory pages whose QML files made a shown item below item.
std::set<shell::PageId> shownPagesBelow(QQuickItem* item);

}  // namespace qor::screens

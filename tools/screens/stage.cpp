#include "stage.h"

#include <QCursor>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

#include <algorithm>

#include "app/app_root.h"
#include "scene.h"
#include "session.h"
#include "shell/global_state.h"

namespace qor::screens {

namespace {

// Puts the entry's routes on the root navigator, as the application would have them.
bool placeRoutes(Session& session, const QStringList& routes) {
  if (routes.isEmpty()) return true;
  auto& navigator = session.root().global().navigator();
  bool placed = navigator.replaceAll(routes.first());
  for (qsizetype i = 1; i < routes.size(); ++i) placed = navigator.push(routes[i]) && placed;
  return placed && navigator.stack() == routes;
}

// The directory page whose QML file declared the item, if any.
const shell::PageEntry* declaringPage(const QQuickItem* item) {
  const QQmlContext* context = qmlContext(item);
  if (!context) return nullptr;
  const QString url = context->baseUrl().toString();
  for (const auto& entry : shell::pageDirectory())
    if (entry.url == url) return &entry;
  return nullptr;
}

void collectShown(QQuickItem* item, std::set<shell::PageId>& into) {
  if (!item->isVisible()) return;
  if (const auto* entry = declaringPage(item)) into.insert(entry->id);
  for (auto* child : item->childItems()) collectShown(child, into);
}

QQuickItem* findPage(QQuickItem* item, shell::PageId id) {
  if (!item->isVisible()) return nullptr;
  if (const auto* entry = declaringPage(item); entry && entry->id == id) return item;
  for (auto* child : item->childItems())
    if (auto* found = findPage(child, id)) return found;
  return nullptr;
}

}  // namespace

std::set<shell::PageId> shownPagesBelow(QQuickItem* item) {
  std::set<shell::PageId> shown;
  if (item) collectShown(item, shown);
  return shown;
}

bool Stage::fail(const QString& why) {
  failure_ = why;
  return false;
}

Stage::Stage(QQmlEngine& engine, Session& session, const Page& page, QSize size) {
  const QStringList routes = routesOf(page);
  if (!placeRoutes(session, routes)) {
    fail(QStringLiteral("the root navigator refused ") + routes.join(u' '));
    return;
  }

  QQmlComponent host(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Qor/Screens/Host.qml")));
  QVariantMap props{{QStringLiteral("width"), size.width()},
                    {QStringLiteral("height"), size.height()},
                    {QStringLiteral("followRoutes"), followsRoutes(page)}};
  if (const auto* source = std::get_if<QUrl>(&page.shows)) props.insert(QStringLiteral("source"), *source);
  window_.reset(qobject_cast<QQuickWindow*>(host.createWithInitialProperties(props)));
  if (!window_) {
    fail(host.errorString());
    return;
  }
  // The pointer off the window: where the display leaves it (its centre) it would
  // hover whatever row lies there in every picture.
  if (QScreen* screen = window_->screen()) QCursor::setPos(screen, screen->geometry().bottomRight());
  window_->show();
  window_->requestActivate();

  const int pages = std::max<int>(1, int(routes.size()));
  const auto loadError = [&] { return window_->property("loadError").toString(); };
  if (!Scene::waitUntil([&] { return window_->property("pageCount").toInt() >= pages || !loadError().isEmpty(); },
                        5000)) {
    fail(QStringLiteral("the page was not placed"));
    return;
  }
  settle(900);  // entries and first layouts settle
  if (!loadError().isEmpty()) {
    fail(QStringLiteral("the page did not load: ") + loadError());
    return;
  }
  // A page that went elsewhere by itself (an expired session opens the login page)
  // would be shown under the wrong name.
  const QString current = session.root().global().navigator().current();
  if (!routes.isEmpty() && followsRoutes(page) && current != routes.last()) {
    fail(QStringLiteral("the page left for route %1").arg(current));
    return;
  }

  // Cells the entry writes over what the panel and the engine gave, once the page
  // has loaded what it loads by itself.
  if (page.seed) {
    page.seed(session.root().container());
    settle(300);
  }
  if (page.open) {
    Scene scene(*window_, session);
    const int pagesBefore = window_->property("pageCount").toInt();
    if (!page.open(scene)) {
      fail(QStringLiteral("the open step failed: ") + loadError());
      return;
    }
    settle(900);  // the sheet, dialog or pushed page has come in
    if (!scene.layerOpen() && !scene.pagePushed() && !scene.changedInPlace() &&
        window_->property("pageCount").toInt() <= pagesBefore) {
      fail(QStringLiteral("the open step showed no sheet, dialog or page"));
      return;
    }
    // What the page started meanwhile (a refresh of the engine's groups) may have
    // written over the entry's cells: they are written once more.
    if (page.seed) {
      page.seed(session.root().container());
      settle(300);
    }
  }
}

Stage::~Stage() {
  if (!window_) return;
  // Whoever waits for an answer from a sheet or dialog gets none before the window goes.
  QMetaObject::invokeMethod(window_.get(), "closeLayers");
  settle(50);
  window_.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::set<shell::PageId> Stage::shownPages() const {
  return window_ ? shownPagesBelow(window_->contentItem()) : std::set<shell::PageId>{};
}

QQuickItem* Stage::shownPage(shell::PageId id) const {
  return window_ ? findPage(window_->contentItem(), id) : nullptr;
}

}  // namespace qor::screens

#pragma once
// The entries the screenshot program renders: a name for the files, what is shown
// (a page of the page directory, placed on the root navigator as the application
// places it, or a QML file of its own such as a kit gallery), the state of the
// application around it, and optionally a step that opens a sheet or dialog over it.

#include <functional>
#include <initializer_list>
#include <variant>
#include <vector>

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include "shell/page_directory.h"
namespace qor::state {
class Container;
}

namespace qor::screens {

// What the application is doing when the picture is taken.
struct State {
  // Signed in as a seeded user, demo@qor.test unless named (its subscription downloaded).
  bool signedIn = false;
  QString account = QStringLiteral("demo@qor.test");
  QString password = QStringLiteral("demo123456");
  // The panel kind of the remote configuration: "v2board" or "ppanel".
  QString dialect = QStringLiteral("v2board");
  // The proxy started through the stand-in engine; else the engine runs idle.
  bool engineRunning = false;
};

class Scene;
// Run on the window once its page is shown; false when it could not do its part.
using OpenStep = std::function<bool(Scene&)>;

struct Page {
  QString name;  // file name part: build/screens/<name>-<size>-<theme>.png
  std::variant<shell::PageId, QUrl> shows;
  State state = {};
  OpenStep open = {};
  // When set, writes cells of the started application once the page has loaded, before
  // the pictures (a state the panel and the engine do not give on their own).
  std::function<void(state::Container&)> seed = {};
};

const std::vector<Page>& pages();

// Each area's entries, in pages_<area>.cpp; `pages()` joins them in this order.
std::vector<Page> joined(std::initializer_list<std::vector<Page>> parts);
std::vector<Page> corePages();
std::vector<Page> ordersPages();
std::vector<Page> paymentPages();
std::vector<Page> checkoutPages();
std::vector<Page> paymentWebPages();
std::vector<Page> invitePages();

// The props a page of the directory is opened with where it needs some to show
// what it is for (an article's id, an editor's text), as the pages that open it
// pass them; none for the others.
QVariantMap samplePropsOf(shell::PageId id);

// What the entries share.
inline QUrl qml(const char* path) { return QUrl(QLatin1String("qrc:/qt/qml/") + QLatin1String(path)); }
inline State signedIn(bool engineRunning = false) {
  State s;
  s.signedIn = true;
  s.engineRunning = engineRunning;
  return s;
}
State signedInAs(const char* account, const char* password);
// Lets events run for `ms` (images, animations) before a picture.
void settle(int ms);

// The root navigator's routes for a page of the directory, bottom first: the page
// the state starts from (the login page signed out, the home shell signed in) with
// the entry's page over it; the gate alone. Empty for an entry's own QML.
QStringList routesOf(const Page& page);
// Whether the window follows the root navigator once the routes are placed. The
// gate replaces itself as soon as it has decided, so its picture keeps it.
bool followsRoutes(const Page& page);

}  // namespace qor::screens

// Every page of the page directory as a screen-reader or keyboard user meets it.
// Each page is opened in the window the screenshot program renders into, the way
// the application opens it (signed in against the local test panel, with the
// stand-in engine), and every shown control that takes a press (buttons, rows,
// switches, chips, tabs, fields, and any item with a mouse area or tap handler) is
// checked: it is in the accessibility tree with a role and a name, it offers the
// press action (a field: focus), Tab from the page's start reaches it with its focus
// shown on screen, and its press action runs without a script error. Pages that
// show outside web content are walked for their own controls only.
//
// The pages are split into groups (QOR_WALK_GROUP="k/n"), one CTest process each,
// by their place in the directory, so pages added later are walked without a change
// here.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaEnum>
#include <QPointer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <map>
#include <optional>
#include <set>

#include "app/app_root.h"
#include "common/app_path.h"
#include "engine/system/command_runner.h"
#include "engine/system/system_proxy.h"
#include "kit/qml/theme.h"
#include "panel/panel_fixture.h"
#include "pages.h"
#include "panel_setup.h"
#include "scene.h"
#include "session.h"
#include "shell/global_state.h"
#include "shell/page_directory.h"
#include "stage.h"
#include "view/view_context.h"

#include "screens_plugins.h"

namespace qor::screens {
namespace {

using shell::PageEntry;
using shell::PageId;
using shell::PageOpen;

QString idName(PageId id) { return QString::fromLatin1(QMetaEnum::fromType<PageId>().valueToKey(int(id))); }

// --- What the walk looks at --------------------------------------------------------

QObject* accessibleAttached(const QQuickItem* item) {
  for (QObject* child : item->children())
    if (child->inherits("QQuickAccessibleAttached")) return child;
  return nullptr;
}
bool ignored(const QQuickItem* item) {
  const QObject* attached = accessibleAttached(item);
  return attached && attached->property("ignored").toBool();
}

bool isTextInput(const QQuickItem* item) {
  return (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")) &&
         !item->property("readOnly").toBool();
}
bool isButton(const QQuickItem* item) { return item->inherits("QQuickAbstractButton"); }
bool isWebView(const QQuickItem* item) { return item->inherits("QQuickWebEngineView"); }

// Roles a control that takes a press is reported with; a plain item's is "client".
bool pressableRole(QAccessible::Role role) {
  switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ListItem:
    case QAccessible::PageTab:
    case QAccessible::MenuItem:
    case QAccessible::Link:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::Cell:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::Chart:  // a chart whose bars are chosen by pointer, keys or the press action
      return true;
    default:
      return false;
  }
}

QAccessible::Role roleOf(QQuickItem* item) {
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(item);
  return a ? a->role() : QAccessible::NoRole;
}

// The item takes a press of the pointer or typed text. A template button that is
// disabled and out of the tree is no control at all (a card without an action).
bool takesPress(QQuickItem* item) {
  if (isButton(item)) return item->isEnabled() || !ignored(item);
  if (isTextInput(item)) return true;
  if (item->inherits("QQuickMouseArea"))
    return item->isEnabled() && item->property("acceptedButtons").toInt() != Qt::NoButton;
  for (QObject* child : item->children())
    if (child->inherits("QQuickTapHandler") && child->property("enabled").toBool()) return true;
  return false;
}

// Shown to the user: visible, not transparent, of some size, and not clipped away
// (a scrolling area's rows below the fold count: Tab brings them into view).
bool shown(QQuickItem* item) {
  if (!item->isVisible() || item->width() <= 0 || item->height() <= 0) return false;
  for (QQuickItem* a = item; a; a = a->parentItem())
    if (a->opacity() <= 0.01) return false;
  const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
  for (QQuickItem* a = item->parentItem(); a; a = a->parentItem()) {
    if (!a->clip()) continue;
    const QRectF clipBox = a->mapRectToScene(QRectF(0, 0, a->width(), a->height()));
    const bool vertical = a->inherits("QQuickFlickable");
    const bool across = box.right() > clipBox.left() && box.left() < clipBox.right();
    const bool along = box.bottom() > clipBox.top() && box.top() < clipBox.bottom();
    if (!across || (!vertical && !along)) return false;
  }
  return true;
}

// Whether the item lies on screen now: inside the window and every clipping area.
bool onScreen(QQuickItem* item) {
  const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
  if (!box.intersects(QRectF(QPointF(0, 0), item->window()->size()))) return false;
  for (QQuickItem* a = item->parentItem(); a; a = a->parentItem())
    if (a->clip() && !box.intersects(a->mapRectToScene(QRectF(0, 0, a->width(), a->height())))) return false;
  return true;
}

// The control a press-taking item belongs to: itself when it is a control, else the
// nearest control around it within the page.
QQuickItem* controlOf(QQuickItem* item, QQuickItem* page) {
  for (QQuickItem* a = item; a; a = a->parentItem()) {
    if (isButton(a) || isTextInput(a) || pressableRole(roleOf(a))) return a;
    if (a == page) break;
  }
  return item;
}

// How a finding names the control: its objectName, else its type, file and name.
QString describe(QQuickItem* item) {
  QString type = QString::fromLatin1(item->metaObject()->className());
  type = type.left(type.indexOf(QLatin1String("_QML")));
  QString file;
  if (const QQmlContext* c = qmlContext(item)) file = c->baseUrl().fileName();
  QString name;
  if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(item)) name = a->text(QAccessible::Name);
  const QString what = QStringLiteral("%1 in %2").arg(type, file.isEmpty() ? QStringLiteral("?") : file);
  if (!item->objectName().isEmpty()) return QStringLiteral("\"%1\" (%2)").arg(item->objectName(), what);
  return name.isEmpty() ? what : QStringLiteral("%1 named \"%2\"").arg(what, name);
}

struct Control {
  QPointer<QQuickItem> item;
  QString key;  // finds the same control again in a new window
};

// A control that leaves the tree on purpose because a control inside it is the one
// reported (a switch row is its switch).
bool reportedThroughInner(QQuickItem* control) {
  const auto inner = control->findChildren<QQuickItem*>();
  for (QQuickItem* c : inner)
    if (c != control && (isButton(c) || isTextInput(c)) && c->isVisible() && !ignored(c)) return true;
  return false;
}

void collect(QQuickItem* item, QQuickItem* page, std::vector<QQuickItem*>& into) {
  if (!item->isVisible() || isWebView(item)) return;
  if (takesPress(item) && shown(item)) {
    QQuickItem* control = controlOf(item, page);
    if (std::find(into.begin(), into.end(), control) == into.end()) into.push_back(control);
  }
  for (QQuickItem* child : item->childItems()) collect(child, page, into);
}

std::vector<Control> controlsOf(QQuickItem* page) {
  std::vector<QQuickItem*> found;
  collect(page, page, found);
  std::vector<Control> controls;
  std::map<QString, int> seen;
  for (QQuickItem* item : found) {
    const QString base = describe(item);
    controls.push_back({item, QStringLiteral("%1 #%2").arg(base).arg(seen[base]++)});
  }
  return controls;
}

// --- The walk of one page -------------------------------------------------------------

// Script errors and warnings that QML reports: those while a press action runs are told
// with the press; the others (while the page opens, lives and goes) with the page.
QStringList* g_messages = nullptr;
QStringList* g_pageMessages = nullptr;
QtMessageHandler g_previous = nullptr;
void catchMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  // A press is told of script errors too; a page only of what its own files report
  // (the web engine's type registration warns of itself once, whatever page loads it).
  const bool fromOurFiles = text.contains(QLatin1String("qrc:/"));
  if (type != QtDebugMsg && type != QtInfoMsg) {
    if (g_messages && (fromOurFiles || text.contains(QLatin1String("Error"))))
      g_messages->append(text);
    else if (!g_messages && g_pageMessages && fromOurFiles && !g_pageMessages->contains(text))
      g_pageMessages->append(text);
  }
  if (g_previous) g_previous(type, context, text);
}

class Walk {
 public:
  Walk(QQmlEngine& engine, Session& session, const Page& page, PageId id)
      : engine_(engine), session_(session), page_(page), id_(id) {}

  // What is wrong, one line a fault; empty when the page passes.
  QStringList run() {
    if (!open()) return findings_;
    QQuickItem* root = stage_->shownPage(id_);
    std::vector<Control> controls = controlsOf(root);
    // QOR_WALK_VERBOSE=1 lists what the walk found on each page.
    if (qEnvironmentVariableIntValue("QOR_WALK_VERBOSE") != 0)
      for (const Control& c : controls) std::printf("  control %s\n", qPrintable(c.key));
    for (const Control& c : controls) checkTree(c);
    checkTab(root, controls);
    checkPresses(controls);
    return findings_;
  }

 private:
  bool open() {
    if (stage_) {
      // What the last press started (a page's requests, its closing layers) runs out
      // before the window goes, so nothing is freed under it.
      QMetaObject::invokeMethod(stage_->window(), "closeLayers");
      settle(400);
      stage_.reset();
    }
    stage_ = std::make_unique<Stage>(engine_, session_, page_, QSize(1000, 700));
    if (!stage_->ok()) {
      findings_ << QStringLiteral("the page could not be opened: ") + stage_->failure();
      return false;
    }
    if (!Scene::waitUntil([&] { return stage_->shownPage(id_) != nullptr; }, 5000)) {
      findings_ << QStringLiteral("the page does not show");
      return false;
    }
    return true;
  }

  void fault(const Control& c, const QString& what) { findings_ << describe(c.item) + QStringLiteral(": ") + what; }

  // In the tree with a role, a name and the action a screen reader uses.
  void checkTree(const Control& c) {
    QQuickItem* item = c.item;
    if (ignored(item)) {
      if (!reportedThroughInner(item))
        fault(c, QStringLiteral("takes a press but is left out of the accessibility tree"));
      return;
    }
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(item);
    if (!a) {
      fault(c, QStringLiteral("takes a press but is not in the accessibility tree (no Accessible.role)"));
      return;
    }
    if (!pressableRole(a->role()))
      fault(c, QStringLiteral("takes a press but has no control's role (role %1)").arg(int(a->role())));
    if (a->text(QAccessible::Name).trimmed().isEmpty()) fault(c, QStringLiteral("has no accessible name"));
    QAccessibleActionInterface* actions = a->actionInterface();
    const QStringList names = actions ? actions->actionNames() : QStringList();
    if (a->role() == QAccessible::EditableText) {
      if (!names.contains(QAccessibleActionInterface::setFocusAction()))
        fault(c, QStringLiteral("a field that offers no focus action"));
    } else if (!names.contains(QAccessibleActionInterface::pressAction()) && item->isEnabled()) {
      fault(c, QStringLiteral("offers no press action (offers: %1)").arg(names.join(u',')));
    }
  }

  static void key(QQuickWindow* window, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QGuiApplication::sendEvent(window, &press);
    QGuiApplication::sendEvent(window, &release);
    settle(25);
  }

  static bool focusShown(QQuickItem* focused) {
    if (focused->metaObject()->indexOfProperty("visualFocus") >= 0) return focused->property("visualFocus").toBool();
    return focused->hasActiveFocus();
  }

  // The cell of a grid the item lies in (the delegate under the grid's content item)
  // and the grid, or none.
  static std::pair<QQuickItem*, QQuickItem*> gridCellOf(QQuickItem* item) {
    for (QQuickItem* a = item; a && a->parentItem(); a = a->parentItem()) {
      QQuickItem* content = a->parentItem();
      QQuickItem* view = content->parentItem();
      if (view && view->inherits("QQuickGridView") && view->property("contentItem").value<QQuickItem*>() == content)
        return {view, a};
    }
    return {nullptr, nullptr};
  }
  // The outermost control of a grid's cell (its card), not one inside the card.
  static bool cellsOwnControl(QQuickItem* item, QQuickItem* cell) {
    for (QQuickItem* a = item->parentItem(); a && a != cell; a = a->parentItem())
      if (isButton(a)) return false;
    return true;
  }

  // Tab from the page's start reaches every enabled control, with its focus shown
  // on screen when it gets there. In a grid Tab goes to the first cell of each row
  // and the arrows move along the row, so a cell's own control counts as reached
  // with a cell of its row.
  void checkTab(QQuickItem* root, const std::vector<Control>& controls) {
    QQuickWindow* window = stage_->window();
    std::set<const QQuickItem*> waiting;
    for (const Control& c : controls)
      if (c.item && c.item->isEnabled() && !ignored(c.item)) waiting.insert(c.item);
    if (waiting.empty()) return;
    root->forceActiveFocus(Qt::OtherFocusReason);
    settle(50);
    const int limit = 3 * int(controls.size()) + 40;
    std::set<std::pair<const QQuickItem*, qreal>> gridRows;
    std::set<const QQuickItem*> reported;
    for (int i = 0; i < limit && !waiting.empty(); ++i) {
      key(window, Qt::Key_Tab);
      QQuickItem* focused = window->activeFocusItem();
      if (!focused) continue;
      // Web content keeps Tab to itself: the walk steps over it to the page's own
      // controls after it.
      for (QQuickItem* a = focused; a; a = a->parentItem())
        if (isWebView(a)) {
          if (QQuickItem* next = a->nextItemInFocusChain(true)) next->forceActiveFocus(Qt::TabFocusReason);
          focused = nullptr;
          break;
        }
      if (!focused) continue;
      if (const auto [grid, cell] = gridCellOf(focused); grid && focusShown(focused))
        gridRows.insert({grid, cell->y()});
      for (const Control& c : controls) {
        QQuickItem* item = c.item;
        if (!item || !waiting.contains(item)) continue;
        if (focused != item && !item->isAncestorOf(focused)) {
          // A row of tabs is one place in the Tab order; the arrows move between its tabs.
          if (!(roleOf(item) == QAccessible::PageTab && roleOf(focused) == QAccessible::PageTab &&
                focused->parentItem() == item->parentItem() && focusShown(focused)))
            continue;
          waiting.erase(item);
          continue;
        }
        waiting.erase(item);
        if (!focusShown(focused))
          fault(c, QStringLiteral("takes the focus by Tab without showing it"));
        else if (!onScreen(focused))
          fault(c, QStringLiteral("takes the focus by Tab off screen"));
      }
    }
    for (const Control& c : controls) {
      if (!c.item || !waiting.contains(c.item)) continue;
      if (const auto [grid, cell] = gridCellOf(c.item);
          grid && cellsOwnControl(c.item, cell) && gridRows.contains({grid, cell->y()}))
        continue;
      fault(c, QStringLiteral("Tab from the page's start does not reach it"));
    }
  }

  bool layerOpen() const { return stage_->window()->property("layerOpen").toBool(); }
  int pageCount() const { return stage_->window()->property("pageCount").toInt(); }

  // Each control's press action once, the page put back as it was after each.
  void checkPresses(const std::vector<Control>& first) {
    std::vector<QString> keys;
    for (const Control& c : first)
      if (c.item && c.item->isEnabled() && !ignored(c.item) && roleOf(c.item) != QAccessible::EditableText)
        keys.push_back(c.key);
    std::vector<Control> current = first;
    QStringList messages;
    g_messages = &messages;
    for (const QString& key : keys) {
      auto it = std::find_if(current.begin(), current.end(), [&](const Control& c) { return c.key == key && c.item; });
      if (it == current.end()) continue;  // not made again in the reopened page
      const Control c = *it;
      const int pagesBefore = pageCount();
      const QStringList routesBefore = session_.root().global().navigator().stack();
      messages.clear();
      QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c.item);
      QAccessibleActionInterface* actions = a ? a->actionInterface() : nullptr;
      if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::pressAction())) continue;
      const QString described = describe(c.item);
      actions->doAction(QAccessibleActionInterface::pressAction());
      settle(150);
      // Back to the page as it was: what opened over it closes; a page that went
      // elsewhere is opened again.
      if (layerOpen()) {
        QMetaObject::invokeMethod(stage_->window(), "closeLayers");
        // What closed goes meanwhile, so that what its going reports is told of this press.
        settle(300);
      }
      for (const QString& m : messages) findings_ << described + QStringLiteral(": its press action reported: ") + m;
      QQuickItem* root = stage_->shownPage(id_);
      const bool moved = !root || pageCount() != pagesBefore || layerOpen() ||
                         session_.root().global().navigator().stack() != routesBefore;
      if (moved) {
        g_messages = nullptr;
        if (!open()) break;
        g_messages = &messages;
        current = controlsOf(stage_->shownPage(id_));
      }
    }
    g_messages = nullptr;
  }

  QQmlEngine& engine_;
  Session& session_;
  const Page& page_;
  PageId id_;
  std::unique_ptr<Stage> stage_;
  QStringList findings_;
};

// --- How each page is opened ----------------------------------------------------------

// The entry of the screenshot program that shows the page itself, if any.
const Page* screensEntryOf(PageId id) {
  for (const auto& p : pages())
    if (const auto* shows = std::get_if<PageId>(&p.shows); shows && *shows == id) return &p;
  return nullptr;
}

// The page as its row opens it: a root route in the state the screenshot program
// shows it in (signed in when it has no entry), anything else opened from the
// signed-in home shell through the directory, with the props the screenshots give it.
Page walkedPage(const PageEntry& row) {
  if (row.open == PageOpen::RootRoute) {
    if (const Page* entry = screensEntryOf(row.id)) return Page{entry->name, row.id, entry->state};
    return Page{idName(row.id), row.id, signedIn()};
  }
  const PageId id = row.id;
  const bool destination = row.open == PageOpen::Destination;
  // Props made for each opening: a page may take what it is given (a dialog its model).
  return Page{idName(id), PageId::Home, signedIn(), [id, destination](Scene& scene) {
                if (!scene.openPage(id, samplePropsOf(id))) return false;
                if (!destination) return true;
                // A destination the layout does not offer at this width (connections,
                // resources and logs on the desktop) opens from the tools menu as a
                // side sheet.
                const QUrl url = shell::pageUrl(id);
                if (Scene::waitUntil(
                        [&] {
                          return !shownPagesBelow(scene.window().contentItem()).empty() &&
                                 shownPagesBelow(scene.window().contentItem()).contains(id);
                        },
                        2000))
                  return true;
                scene.markPagePushed();
                return scene.showExtend(url, 400);
              }};
}

// --- The program ------------------------------------------------------------------------

struct Environment : ::testing::Environment {
  void SetUp() override {
    panel = std::make_unique<panel::testing::TestPanelProcess>();
    ASSERT_NE(panel->port(), 0);
    // One panel plays every local service.
    useLocalPanels(std::vector<quint16>(5, panel->port()));
    engine::setCommandRunner(&recorder);
    engine::setSystemProxyDriver(&systemProxy);
    AppPath::setHomeForTests(home.path());
    qml = std::make_unique<QQmlEngine>();
    qml->addImportPath(QStringLiteral("qrc:/qt/qml"));
  }
  void TearDown() override {
    qml.reset();
    kit::Theme::instance()->detach();
    AppPath::setHomeForTests(std::nullopt);
    engine::setSystemProxyDriver(nullptr);
    engine::setCommandRunner(nullptr);
    panel.reset();
  }
  std::unique_ptr<panel::testing::TestPanelProcess> panel;
  // Nothing of this computer changes: system tools are only recorded.
  engine::RecordingRunner recorder;
  engine::GnomeSystemProxy systemProxy{recorder};
  QTemporaryDir home;
  std::unique_ptr<QQmlEngine> qml;
};
Environment* g_env = nullptr;

// This process's share of the directory: QOR_WALK_GROUP "k/n" walks the k-th of n
// runs of neighbouring pages (all of them when unset).
bool inThisGroup(std::size_t index) {
  const QStringList group = qEnvironmentVariable("QOR_WALK_GROUP").split(u'/');
  if (group.size() != 2) return true;
  const std::size_t k = group[0].toUInt(), n = std::max(1u, group[1].toUInt());
  return index * n / shell::pageDirectory().size() == k;
}

class PageWalk : public ::testing::TestWithParam<std::size_t> {};

TEST_P(PageWalk, EveryControlIsNamedPressableAndReachedByTab) {
  const std::size_t index = GetParam();
  if (!inThisGroup(index)) GTEST_SKIP() << "walked by another group";
  const PageEntry& row = shell::pageDirectory()[index];
  const Page page = walkedPage(row);
  Session session{qEnvironmentVariable("QOR_BIN_DIR", QStringLiteral(".")) + QStringLiteral("/QorCore")};
  const auto failure = session.start(page.state);
  ASSERT_FALSE(failure) << failure->toStdString();
  // Links pressed on the pages are recorded, never handed to the desktop.
  view::ViewContext::instance().links()->record();
  QStringList findings, pageMessages;
  g_pageMessages = &pageMessages;
  g_previous = qInstallMessageHandler(catchMessages);
  {
    Walk walk(*g_env->qml, session, page, row.id);
    findings = walk.run();
  }
  // What goes with the session (the window and its pages) is the page's too.
  session.stop();
  qInstallMessageHandler(g_previous);
  g_pageMessages = nullptr;
  for (const QString& m : pageMessages) findings << QStringLiteral("the page reported: ") + m;
  AppPath::setHomeForTests(g_env->home.path());
  for (const QString& f : findings) ADD_FAILURE() << idName(row.id).toStdString() << ": " << f.toStdString();
}

std::vector<std::size_t> everyRow() {
  std::vector<std::size_t> rows(shell::pageDirectory().size());
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = i;
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Directory, PageWalk, ::testing::ValuesIn(everyRow()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                           return idName(shell::pageDirectory()[info.param].id).toStdString();
                         });

[[maybe_unused]] const auto* g_registered = ::testing::AddGlobalTestEnvironment(g_env = new Environment);

}  // namespace
}  // namespace qor::screens

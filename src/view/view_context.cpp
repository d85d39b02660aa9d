#include "view/view_context.h"

#include <QQmlEngine>

#include "actions/app_actions.h"
#include "actions/view_cells.h"
#include "common/print.h"
#include "kit/frame/frame_qml.h"
#include "kit/qml/theme.h"
#include "view/page_result.h"

namespace qor::view {

ViewContext::ViewContext(QObject* parent) : QObject(parent) {
  for (QObject* o : {static_cast<QObject*>(this), static_cast<QObject*>(&actions_), static_cast<QObject*>(&links_),
                     static_cast<QObject*>(&window_)})
    QQmlEngine::setObjectOwnership(o, QQmlEngine::CppOwnership);
}

ViewContext& ViewContext::instance() {
  static ViewContext* context = new ViewContext();
  return *context;
}

ViewContext* ViewContext::create(QQmlEngine*, QJSEngine*) { return &instance(); }

void ViewContext::attach(ViewBindings bindings) {
  bindings_ = std::move(bindings);
  actions_.attach(bindings_.container, bindings_.actions, bindings_.updateCheck);
  if (bindings_.container) kit::Theme::instance()->attach(*bindings_.container);
  for (QObject* o : {static_cast<QObject*>(bindings_.navigator), static_cast<QObject*>(bindings_.presenter)})
    if (o) QQmlEngine::setObjectOwnership(o, QQmlEngine::CppOwnership);
  emit attachedChanged();
}

void ViewContext::detach() {
  bindings_ = ViewBindings{};
  actions_.attach(nullptr, nullptr, nullptr);
  window_.attach({});
  window_.setWindow(nullptr);
  links_.setSink(nullptr);
  emit attachedChanged();
}

void ViewContext::notify(const QString& text) const {
  if (bindings_.notify)
    bindings_.notify(text);
  else if (bindings_.presenter)
    bindings_.presenter->notice(text);
}

namespace {
std::optional<shell::PageId> pageIdOf(int id) {
  if (id < 0 || std::size_t(id) >= shell::pageDirectory().size()) return std::nullopt;
  return shell::PageId(id);
}
}  // namespace

QUrl ViewContext::pageUrl(int id) const {
  const auto page = pageIdOf(id);
  return page ? shell::pageUrl(*page) : QUrl();
}

QUrl ViewContext::routeUrl(const QString& route) const {
  const auto* page = shell::pageForRoute(route);
  return page ? QUrl(QString(page->url)) : QUrl();
}

QUrl ViewContext::destinationUrl(const QString& pageLabel) const {
  const auto label = enumFromName<PageLabel>(pageLabel.toStdString());
  const auto* page = label ? shell::pageForDestination(*label) : nullptr;
  return page ? QUrl(QString(page->url)) : QUrl();
}

QQmlComponent* ViewContext::componentFor(QQmlEngine* engine, shell::PageId id) {
  auto& slot = components_[{engine, int(id)}];
  if (!slot) slot = new QQmlComponent(engine, shell::pageUrl(id), engine);
  return slot;
}

namespace {
// How a page opened as a side sheet is shown: its width at most (0: the navigator's
// default of 360) and whether the page behind is blurred. This table is the one place
// where a page's side-sheet width and blur live; a page that is not listed takes the
// default width, blurred.
struct SideSheetLook {
  shell::PageId page;
  int width = 0;
  bool blur = true;
};
constexpr SideSheetLook kSideSheetLooks[] = {
    // The tools menu with its theme and about pages, and the developer page.
    {shell::PageId::ThemeSettings, 350, true},
    {shell::PageId::ToolsMenu, 350, true},
    {shell::PageId::About, 350, true},
    {shell::PageId::Developer, 400, true},
    // The settings pages the tools menu opens, blurred behind.
    {shell::PageId::BasicConfig, 400, true},
    {shell::PageId::AdvancedConfig, 400, true},
    {shell::PageId::ApplicationSettings, 400, true},
    // The advanced configuration's entries, and the same pages from the dashboard's
    // cards: over the page behind without blur.
    {shell::PageId::NetworkSettings, 400, false},
    {shell::PageId::DnsSettings, 400, false},
    {shell::PageId::AddedRules, 400, false},
    {shell::PageId::OverrideScripts, 400, false},
    // The basic configuration's on-demand row and the dashboard's landing card.
    {shell::PageId::ExcludedWifi, 400, true},
    {shell::PageId::LandingProxies, 400, true},
    // A script in the editor.
    {shell::PageId::CodeEditor, 600, true},
    // The shop pages.
    {shell::PageId::PlanDetail, 450, true},
    {shell::PageId::Orders, 450, true},
    {shell::PageId::TopUp, 450, true},
    {shell::PageId::Invite, 450, true},
    {shell::PageId::Commission, 450, true},
    // Support: tickets, traffic and chat 450, an article 600, the notices 400.
    {shell::PageId::Tickets, 450, true},
    {shell::PageId::TicketDetail, 450, true},
    {shell::PageId::TrafficDetail, 450, true},
    {shell::PageId::CustomerService, 450, true},
    {shell::PageId::Knowledge, 450, true},
    {shell::PageId::KnowledgeArticle, 600, true},
    {shell::PageId::Notices, 400, true},
};
SideSheetLook sideSheetLook(shell::PageId id) {
  for (const auto& look : kSideSheetLooks)
    if (look.page == id) return look;
  return {id};
}
}  // namespace

bool ViewContext::open(QObject* from, int id, const QVariantMap& props, const QJSValue& onResult) {
  const auto pageId = pageIdOf(id);
  if (!pageId) return false;
  const auto& page = shell::pageEntry(*pageId);
  using shell::PageOpen;
  switch (page.open) {
    case PageOpen::RootRoute:
      return bindings_.navigator && bindings_.navigator->push(QString(page.route));
    case PageOpen::Destination:
      if (!bindings_.container || !page.destination) return false;
      actions::NavigationAction::toPage(*bindings_.container, *page.destination);
      return true;
    case PageOpen::Push:
    case PageOpen::Extend:
    case PageOpen::Sheet:
    case PageOpen::Dialog:
      break;
  }
  QObject* nav = kit::KitRouteQml().navigatorOf(from);
  QQmlEngine* engine = from ? qmlEngine(from) : nullptr;
  if (!nav || !engine) return false;
  QQmlComponent* component = componentFor(engine, *pageId);
  if (component->isError()) {
    CommonPrint::log(QStringLiteral("page %1 cannot be made: %2").arg(QString(page.url), component->errorString()),
                     LogLevel::warning);
    return false;
  }
  const QVariant c = QVariant::fromValue(static_cast<QObject*>(component));
  // A side sheet's width is the opener's choice, not a property of the page.
  QVariantMap pageProps = props;
  const QVariant maxWidth = pageProps.take(QStringLiteral("sheetMaxWidth"));
  // Whether a tap outside closes a dialog is the opener's choice too (default yes).
  const QVariant dismissible = pageProps.take(QStringLiteral("dismissible"));
  const QVariant p(pageProps);
  const QVariant r = QVariant::fromValue(onResult);
  QVariant routeId;
  bool called = false;
  switch (page.open) {
    case PageOpen::Push:
      called = QMetaObject::invokeMethod(nav, "push", Q_RETURN_ARG(QVariant, routeId), Q_ARG(QVariant, c),
                                         Q_ARG(QVariant, p), Q_ARG(QVariant, r));
      break;
    case PageOpen::Extend:
      called = QMetaObject::invokeMethod(
          nav, "showExtend", Q_RETURN_ARG(QVariant, routeId), Q_ARG(QVariant, c), Q_ARG(QVariant, p),
          Q_ARG(QVariant, r), Q_ARG(QVariant, maxWidth.isValid() ? maxWidth : QVariant(sideSheetLook(*pageId).width)),
          Q_ARG(QVariant, QVariant(sideSheetLook(*pageId).blur)));
      break;
    case PageOpen::Sheet:
      // A sheet that asks for it may take the window's whole height.
      called = QMetaObject::invokeMethod(
          nav, "showSheet", Q_RETURN_ARG(QVariant, routeId), Q_ARG(QVariant, c), Q_ARG(QVariant, p), Q_ARG(QVariant, r),
          Q_ARG(QVariant, QVariant(props.value(QStringLiteral("scrollControlled")).toBool())));
      break;
    case PageOpen::Dialog:
      called = QMetaObject::invokeMethod(nav, "showDialog", Q_RETURN_ARG(QVariant, routeId), Q_ARG(QVariant, c),
                                         Q_ARG(QVariant, p),
                                         Q_ARG(QVariant, QVariant(dismissible.isValid() ? dismissible.toBool() : true)),
                                         Q_ARG(QVariant, r), Q_ARG(QVariant, QVariant(true)));
      break;
    default:
      break;
  }
  return called;
}

QCoro::Task<QVariant> ViewContext::openForResult(QObject* from, shell::PageId id, QVariantMap props) {
  QQmlEngine* engine = from ? qmlEngine(from) : nullptr;
  QObject* nav = kit::KitRouteQml().navigatorOf(from);
  if (!engine) co_return QVariant();
  // The sink lives with the navigator (or the engine for root routes), so a window
  // torn down with the page open ends the wait instead of leaving it forever.
  auto* sink = new PageResultSink(nav ? nav : static_cast<QObject*>(engine));
  QJSEngine::setObjectOwnership(sink, QJSEngine::CppOwnership);
  const QJSValue wrapper = engine->newQObject(sink);
  const QJSValue take = wrapper.property(QStringLiteral("take"));
  const auto result = sink->result();
  if (!open(from, int(id), props, take)) {
    sink->deleteLater();
    co_return QVariant();
  }
  const QPointer<PageResultSink> alive(sink);
  QVariant value = co_await result;
  if (alive) alive->deleteLater();
  // The navigator hands JavaScript values; undefined means closed without a value.
  if (value.userType() == qMetaTypeId<QJSValue>()) {
    const auto js = value.value<QJSValue>();
    value = js.isUndefined() || js.isNull() ? QVariant() : js.toVariant();
  }
  co_return value;
}

}  // namespace qor::view

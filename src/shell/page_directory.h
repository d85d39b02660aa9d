#pragma once
// The one directory of the application's pages: each page's id, where its QML is,
// and how it opens. The root navigator knows its routes from it, pages open pages of
// other modules through it, and the screenshot program renders from it, so no page
// address is written twice.

#include <optional>
#include <span>

#include <QLatin1StringView>
#include <QObject>
#include <QString>
#include <QUrl>

#include "base/enums.h"

namespace qor::shell {

namespace pages {
Q_NAMESPACE
// Ids read from QML as `Pages.<Id>`; QML wants enum values that start upper-case.
enum class PageId {
  Gate,
  Home,
  Login,
  Register,
  ResetPassword,
  ChangePassword,
  // The home shell's destinations.
  Dashboard,
  Plans,
  Profile,
  Connections,
  Resources,
  Logs,
  // The quick-option sheets of the dashboard, made of the network settings rows.
  TunOptions,
  SystemProxyOptions,
  VpnOptions,
  // The pages the dashboard's link cards open.
  LandingProxies,
  AddedRules,
  OverrideScripts,
  // The node sheet, the settings pages, the editors and the tools.
  NodeSelection,
  DnsSettings,
  AdvancedConfig,
  BasicConfig,
  PortSettings,
  NetworkSettings,
  ApplicationSettings,
  ExcludedWifi,
  CodeEditor,
  ThemeSettings,
  ToolsMenu,
  About,
  Developer,
  // The shop.
  PlanDetail,
  Orders,
  Payment,
  PaymentWebView,
  TopUp,
  Invite,
  Commission,
  // Support and content.
  Tickets,
  TicketDetail,
  NewTicket,
  TrafficDetail,
  Knowledge,
  KnowledgeArticle,
  Notices,
  More,
  CustomerService,
  // The dialog in which an order's payment is finished (QR code or confirmation).
  CheckoutDialog,
  // The orange confirmation of the shop (cancel an order, change a plan).
  WarningConfirm,
};
Q_ENUM_NS(PageId)

// How a page is shown.
enum class PageOpen {
  RootRoute,    // a route of the root navigator (the whole window)
  Destination,  // a destination of the home shell, kept by its loader
  Push,         // pushed over the current page
  Extend,       // pushed up to width 600, a side sheet above
  Sheet,        // a bottom sheet up to width 600, a side sheet above
  Dialog,       // a modal dialog
};
Q_ENUM_NS(PageOpen)
}  // namespace pages

using pages::PageId;
using pages::PageOpen;

struct PageEntry {
  PageId id;
  QLatin1StringView url;  // qrc address of the page's QML
  PageOpen open;
  QLatin1StringView route;               // root routes only
  std::optional<PageLabel> destination;  // home destinations only
};

// Every page, in declaration order of PageId.
std::span<const PageEntry> pageDirectory();
const PageEntry& pageEntry(PageId id);
const PageEntry* pageForRoute(const QString& route);
const PageEntry* pageForDestination(PageLabel label);
QUrl pageUrl(PageId id);

}  // namespace qor::shell

#include "shell/page_directory.h"

#include <array>

#include "shell/routes.h"

namespace qor::shell {

namespace {
using namespace Qt::Literals::StringLiterals;

constexpr std::array<PageEntry, 49> kPages{{
    {PageId::Gate, "qrc:/qt/qml/Qor/Account/qml/GatePage.qml"_L1, PageOpen::RootRoute, routes::gate, std::nullopt},
    {PageId::Home, "qrc:/qt/qml/Qor/Home/qml/HomePage.qml"_L1, PageOpen::RootRoute, routes::home, std::nullopt},
    {PageId::Login, "qrc:/qt/qml/Qor/Account/qml/LoginPage.qml"_L1, PageOpen::RootRoute, routes::login, std::nullopt},
    {PageId::Register, "qrc:/qt/qml/Qor/Account/qml/RegisterPage.qml"_L1, PageOpen::RootRoute, routes::registerPage,
     std::nullopt},
    {PageId::ResetPassword, "qrc:/qt/qml/Qor/Account/qml/ResetPasswordPage.qml"_L1, PageOpen::RootRoute,
     routes::resetPassword, std::nullopt},
    {PageId::ChangePassword, "qrc:/qt/qml/Qor/Account/qml/ChangePasswordPage.qml"_L1, PageOpen::RootRoute,
     routes::changePassword, std::nullopt},
    {PageId::Dashboard,
     "qrc:/qt/qml/Qor/Dashboard/qml/DashboardPage.qml"_L1,
     PageOpen::Destination,
     {},
     PageLabel::dashboard},
    {PageId::Plans, "qrc:/qt/qml/Qor/Shop/qml/PlansPage.qml"_L1, PageOpen::Destination, {}, PageLabel::plans},
    {PageId::Profile, "qrc:/qt/qml/Qor/Account/qml/AccountPage.qml"_L1, PageOpen::Destination, {}, PageLabel::profile},
    {PageId::Connections,
     "qrc:/qt/qml/Qor/Views/qml/ConnectionsPage.qml"_L1,
     PageOpen::Destination,
     {},
     PageLabel::connections},
    {PageId::Resources,
     "qrc:/qt/qml/Qor/Views/qml/ResourcesPage.qml"_L1,
     PageOpen::Destination,
     {},
     PageLabel::resources},
    {PageId::Logs, "qrc:/qt/qml/Qor/Views/qml/LogsPage.qml"_L1, PageOpen::Destination, {}, PageLabel::logs},
    {PageId::TunOptions, "qrc:/qt/qml/Qor/Views/qml/TunOptionsSheet.qml"_L1, PageOpen::Sheet, {}, std::nullopt},
    {PageId::SystemProxyOptions,
     "qrc:/qt/qml/Qor/Views/qml/SystemProxyOptionsSheet.qml"_L1,
     PageOpen::Sheet,
     {},
     std::nullopt},
    {PageId::VpnOptions, "qrc:/qt/qml/Qor/Views/qml/VpnOptionsSheet.qml"_L1, PageOpen::Sheet, {}, std::nullopt},
    {PageId::LandingProxies, "qrc:/qt/qml/Qor/Views/qml/LandingProxiesPage.qml"_L1, PageOpen::Extend, {}, std::nullopt},
    {PageId::AddedRules, "qrc:/qt/qml/Qor/Views/qml/AddedRulesPage.qml"_L1, PageOpen::Extend, {}, std::nullopt},
    {PageId::OverrideScripts,
     "qrc:/qt/qml/Qor/Views/qml/OverrideScriptsPage.qml"_L1,
     PageOpen::Extend,
     {},
     std::nullopt},
    {PageId::NodeSelection,
     "qrc:/qt/qml/Qor/Dashboard/qml/NodeSelectionSheet.qml"_L1,
     PageOpen::Sheet,
     {},
     std::nullopt},
    {PageId::DnsSettings, "qrc:/qt/qml/Qor/Views/qml/DnsSettingsPage.qml"_L1, PageOpen::Extend, {}, std::nullopt},
    {PageId::AdvancedConfig, "qrc:/qt/qml/Qor/Views/qml/AdvancedConfigPage.qml"_L1, PageOpen::Extend, {}, std::nullopt},
    {PageId::BasicConfig, "qrc:/qt/qml/Qor/Views/qml/BasicConfigPage.qml"_L1, PageOpen::Extend, {}, std::nullopt},
    {PageId::PortSettings, "qrc:/qt/qml/Qor/Views/qml/PortDialog.qml"_L1, PageOpen::Dialog, {}, std::nullopt},
    {PageId::NetworkSettings,
     "qrc:/qt/qml/Qor/Views/qml/NetworkSettingsPage.qml"_L1,
     PageOpen::Extend,
     {},
     std::nullopt},
    {PageId::ApplicationSettings,
     "qrc:/qt/qml/Qor/Views/qml/ApplicationSettingsPage.qml"_L1,
     PageOpen::Extend,
     {},
     std::nullopt},
    {PageId::ExcludedWifi, "qrc:/qt/qml/Qor/Views/qml/ExcludedWifiPage.qml"_L1, PageOpen::Extend, {}, std::nullopt},
    {PageId::CodeEditor, "qrc:/qt/qml/Qor/Views/qml/CodeEditorPage.qml"_L1, PageOpen::Extend, {}, std::nullopt},
    {PageId::ThemeSettings, "qrc:/qt/qml/Qor/Views/qml/ThemeSettingsPage.qml"_L1, PageOpen::Extend, {}, std::nullopt},
    {PageId::ToolsMenu, "qrc:/qt/qml/Qor/Views/qml/ToolsMenuPage.qml"_L1, PageOpen::Extend, {}, std::nullopt},
    {PageId::About, "qrc:/qt/qml/Qor/Views/qml/AboutPage.qml"_L1, PageOpen::Extend, {}, std::nullopt},
    {PageId::Developer, "qrc:/qt/qml/Qor/Views/qml/DeveloperPage.qml"_L1, PageOpen::Extend, {}, std::nullopt},
    {PageId::PlanDetail, "qrc:/qt/qml/Qor/Shop/qml/PlanDetailPage.qml"_L1, PageOpen::Push, {}, std::nullopt},
    {PageId::Orders, "qrc:/qt/qml/Qor/Shop/qml/OrdersPage.qml"_L1, PageOpen::Extend, {}, std::nullopt},
    {PageId::Payment, "qrc:/qt/qml/Qor/Shop/qml/PaymentPage.qml"_L1, PageOpen::Push, {}, std::nullopt},
    {PageId::PaymentWebView, "qrc:/qt/qml/Qor/Shop/qml/PaymentWebViewPage.qml"_L1, PageOpen::Push, {}, std::nullopt},
    {PageId::TopUp, "qrc:/qt/qml/Qor/Shop/qml/TopUpPage.qml"_L1, PageOpen::Extend, {}, std::nullopt},
    {PageId::Invite, "qrc:/qt/qml/Qor/Shop/qml/InvitePage.qml"_L1, PageOpen::Extend, {}, std::nullopt},
    {PageId::Commission, "qrc:/qt/qml/Qor/Shop/qml/CommissionPage.qml"_L1, PageOpen::Extend, {}, std::nullopt},
    {PageId::Tickets, "qrc:/qt/qml/Qor/Support/qml/TicketsPage.qml"_L1, PageOpen::Extend, {}, std::nullopt},
    {PageId::TicketDetail, "qrc:/qt/qml/Qor/Support/qml/TicketDetailPage.qml"_L1, PageOpen::Extend, {}, std::nullopt},
    {PageId::NewTicket, "qrc:/qt/qml/Qor/Support/qml/NewTicketPage.qml"_L1, PageOpen::Dialog, {}, std::nullopt},
    {PageId::TrafficDetail, "qrc:/qt/qml/Qor/Support/qml/TrafficDetailPage.qml"_L1, PageOpen::Extend, {}, std::nullopt},
    {PageId::Knowledge, "qrc:/qt/qml/Qor/Support/qml/KnowledgePage.qml"_L1, PageOpen::Extend, {}, std::nullopt},
    {PageId::KnowledgeArticle,
     "qrc:/qt/qml/Qor/Support/qml/KnowledgeArticlePage.qml"_L1,
     PageOpen::Extend,
     {},
     std::nullopt},
    {PageId::Notices, "qrc:/qt/qml/Qor/Support/qml/NoticesPage.qml"_L1, PageOpen::Extend, {}, std::nullopt},
    {PageId::More, "qrc:/qt/qml/Qor/Support/qml/MorePage.qml"_L1, PageOpen::Destination, {}, PageLabel::more},
    {PageId::CustomerService,
     "qrc:/qt/qml/Qor/Support/qml/CustomerServicePage.qml"_L1,
     PageOpen::Extend,
     {},
     std::nullopt},
    {PageId::CheckoutDialog, "qrc:/qt/qml/Qor/Shop/qml/CheckoutDialog.qml"_L1, PageOpen::Dialog, {}, std::nullopt},
    {PageId::WarningConfirm,
     "qrc:/qt/qml/Qor/Shop/qml/WarningConfirmDialog.qml"_L1,
     PageOpen::Dialog,
     {},
     std::nullopt},
}};

constexpr bool inIdOrder() {
  for (std::size_t i = 0; i < kPages.size(); ++i)
    if (static_cast<std::size_t>(kPages[i].id) != i) return false;
  return true;
}
static_assert(inIdOrder(), "the page directory lists every page in the order of PageId");
static_assert(static_cast<std::size_t>(PageId::WarningConfirm) + 1 == kPages.size(), "every page id has an entry");
}  // namespace

std::span<const PageEntry> pageDirectory() { return kPages; }

const PageEntry& pageEntry(PageId id) { return kPages[static_cast<std::size_t>(id)]; }

const PageEntry* pageForRoute(const QString& route) {
  if (route.isEmpty()) return nullptr;
  for (const auto& p : kPages)
    if (p.open == PageOpen::RootRoute && p.route == route) return &p;
  return nullptr;
}

const PageEntry* pageForDestination(PageLabel label) {
  for (const auto& p : kPages)
    if (p.destination == label) return &p;
  return nullptr;
}

QUrl pageUrl(PageId id) { return QUrl(QString(pageEntry(id).url)); }

}  // namespace qor::shell

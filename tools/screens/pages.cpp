#include "pages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QQuickItem>
#include <QUrl>

#include "actions/action_cells.h"
#include "actions/app_actions.h"
#include "actions/view_cells.h"
#include "app/app_root.h"
#include "base/clock.h"
#include "l10n/app_localizations.h"
#include "panel/api_service.h"
#include "panel/panel_cells.h"
#include "scene.h"
#include "session.h"
#include "shell/page_directory.h"
#include "shell/routes.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/settings_cells.h"
#include "shop/checkout_dialog_model.h"
#include "view/view_context.h"

namespace qor::screens {

namespace {
using shell::PageId;

bool openModeSheet(Scene& scene) { return scene.showSheet(qml("Qor/Screens/ModeSheet.qml")); }

bool askLogout(Scene& scene) {
  const auto& l = AppLocalizations::current();
  return scene.showMessage(l.logoutConfirm(), l.logout(), l.confirmLogout());
}

// The subscription told as expired and no nodes at hand: nothing to connect to.
void expiredSubscription(state::Container& c) {
  c.set(panel::subscriptionStatusProvider, panel::SubscriptionStatus{false, QString()});
  c.set(state::groupsProvider, std::vector<Group>{});
  c.set(state::profilesProvider, std::vector<Profile>{});
}
// --- The dashboard's cards ----------------------------------------------------------

std::optional<SubscribeInfo> cardSubscription(qint64 endOffsetMs, double usedShare, bool newPeriod) {
  SubscribeInfo s;
  s.expiredAt = (clock().nowMillis() + endOffsetMs) / 1000;
  s.transferEnable = 100LL * 1073741824;
  const auto used = qint64(double(s.transferEnable) * usedShare);
  s.u = used / 4;
  s.d = used - s.u;
  s.plan.id = 1;
  s.resetDay = 12;
  s.allowNewPeriod = newPeriod;
  return s;
}

using Notices = state::AsyncValue<std::vector<Json>>;
constexpr qint64 kDayMs = 86400000;

// Ending in three days with its traffic nearly used: all three buttons; a notice in the bar.
void cardsWithData(state::Container& c) {
  c.set(panel::subscribeInfoProvider, cardSubscription(3 * kDayMs + 3600000, 0.95, true));
  c.set(panel::clientNoticesProvider,
        Notices::data({Json{
            {"title", "Maintenance tonight"},
            {"content", "<p>Lines restart at <b>02:00</b>; the Tokyo and Singapore lines come back first.</p>"}}}));
}
// No subscription at all, no notice.
void cardsEmpty(state::Container& c) {
  c.set(panel::subscribeInfoProvider, std::optional<SubscribeInfo>{});
  c.set(panel::clientNoticesProvider, Notices::data({}));
}
// Expired two days ago; the notices failed to load.
void cardsFailed(state::Container& c) {
  c.set(panel::subscribeInfoProvider, cardSubscription(-2 * kDayMs, 0.4, false));
  c.set(panel::clientNoticesProvider, Notices::failure(QStringLiteral("offline")));
}

void networkWithData(state::Container& c) {
  c.set(actions::networkDetectionProvider,
        NetworkDetectionState{false, IpInfo{QStringLiteral("203.0.113.7"), QStringLiteral("jp")}});
  c.set(state::localIpProvider, std::optional<QString>(QStringLiteral("192.168.1.20")));
}
void networkLoading(state::Container& c) {
  c.set(actions::networkDetectionProvider, NetworkDetectionState{true, std::nullopt});
  c.set(state::localIpProvider, std::optional<QString>{});
}
void networkFailed(state::Container& c) {
  c.set(actions::networkDetectionProvider, NetworkDetectionState{false, std::nullopt});
  c.set(state::localIpProvider, std::optional<QString>(QString()));
}

// The sheet first, then the network cells: the application checks the exit address
// again as the sheet opens, which would replace a state written before.
OpenStep openFeatureSheetWith(void (*write)(state::Container&)) {
  return [write](Scene& scene) {
    if (!scene.press(QStringLiteral("featureButton"))) return false;
    settle(600);
    write(scene.session().root().container());
    return true;
  };
}

// The test panel's origin: the host of the API the application signed in at.
QString panelOrigin() {
  const QUrl api(panel::ApiService::instance().apiBaseUrl().value_or(QString()));
  return api.scheme() + QStringLiteral("://") + api.authority();
}

// Has the test panel answer the requests the fault names as it says (late, never,
// with another status or body), whatever it answered before.
bool addPanelFault(const Json& fault) {
  QNetworkAccessManager net;
  QNetworkRequest request(QUrl(panelOrigin() + QStringLiteral("/_control/faults")));
  request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
  QNetworkReply* reply = net.post(request, QByteArray::fromStdString(fault.dump()));
  for (int i = 0; i < 100 && !reply->isFinished(); ++i) settle(20);
  const bool ok = reply->isFinished() && reply->error() == QNetworkReply::NoError;
  reply->deleteLater();
  return ok;
}

// Has the test panel answer the next check-in as given.
bool answerNextCheckin(const Json& body, int status) {
  return addPanelFault(Json{{"path", "/api/v1/user/checkin"}, {"status", status}, {"body", body.dump()}, {"times", 1}});
}

// Signing in with the panel not answering yet: the button shows its ring alone and the
// fields their texts. The button waits for the configuration before it can be pressed.
bool signInPending(Scene& scene) {
  QQuickItem* button = nullptr;
  if (!Scene::waitUntil([&] { return (button = scene.find(QStringLiteral("loginButton"))) && button->isEnabled(); },
                        10000))
    return false;
  QQuickItem* page = scene.find(QStringLiteral("loginPage"));
  QObject* form = page ? page->property("form").value<QObject*>() : nullptr;
  if (!form || !addPanelFault(Json{{"path", "/api/v1/passport/auth/login"}, {"hang", true}, {"times", 1}}))
    return false;
  form->setProperty("email", QStringLiteral("demo@qor.test"));
  form->setProperty("password", QStringLiteral("demo123456"));
  if (!Scene::press(button) ||
      !Scene::waitUntil([&] { return scene.find(QStringLiteral("submitProgress")) != nullptr; }, 5000))
    return false;
  scene.markChangedInPlace();
  return true;
}

const QUrl kCheckinDialog = qml("Qor/Dashboard/qml/CheckinDialog.qml");
QVariantMap checkinProps() {
  return {{QStringLiteral("key"), QStringLiteral("checkin_last_shown_date_demo@qor.test")}};
}
bool openCheckin(Scene& scene) { return scene.showDialog(kCheckinDialog, checkinProps()); }
// Pressed once: the dialog shows the panel's answer.
bool pressCheckIn(Scene& scene) {
  if (!openCheckin(scene)) return false;
  settle(400);
  if (!scene.press(QStringLiteral("checkinButton"))) return false;
  settle(900);
  return true;
}
// The day's first check-in, and one the panel refuses as done already today.
bool checkInOnce(Scene& scene) {
  return answerNextCheckin(Json{{"data", true}, {"message", "签到成功，获得 100 MB 流量"}}, 200) && pressCheckIn(scene);
}
bool checkInAgain(Scene& scene) {
  return answerNextCheckin(Json{{"message", "今日已签到"}}, 500) && pressCheckIn(scene);
}

bool openNoticeDialog(Scene& scene) {
  return scene.showDialog(
      qml("Qor/Dashboard/qml/NoticeOfferDialog.qml"),
      {{QStringLiteral("title"), QStringLiteral("Maintenance tonight")},
       {QStringLiteral("content"), QStringLiteral("# Maintenance\n\nLines restart at **02:00**. "
                                                  "See [the status page](https://status.qor.test/).\n\n"
                                                  "- Tokyo first\n- Singapore next")}});
}

// The banners of the remote configuration, their pictures on the panel's own host.
void bannersFrom(state::Container& c, std::vector<std::pair<const char*, const char*>> entries) {
  const QString origin = panelOrigin();
  auto config = std::make_shared<RemoteConfig>();
  if (const auto current = c.read(actions::remoteConfigProvider)) *config = *current;
  config->carousel.clear();
  for (const auto& [image, link] : entries) {
    Carousel entry;
    entry.carouselImages = origin + QString::fromUtf8(image);
    entry.carouselAddress = QString::fromUtf8(link);
    config->carousel.push_back(entry);
  }
  c.set(actions::remoteConfigProvider, std::shared_ptr<const RemoteConfig>(config));
}
// --- The customer-service chats -------------------------------------------------------

// The remote configuration names one of the panel's stand-in chat services.
std::function<void(state::Container&)> chatNamed(QString value) {
  return [value](state::Container& c) {
    auto config = std::make_shared<RemoteConfig>();
    if (const auto current = c.read(actions::remoteConfigProvider)) *config = *current;
    config->crisp = QString(value).replace(QStringLiteral("{origin}"), panelOrigin());
    c.set(actions::remoteConfigProvider, std::shared_ptr<const RemoteConfig>(config));
  };
}

// The account page's chat entry, pressed from the dashboard: the chat set up.
bool openChat(Scene& scene) {
  QQuickItem* from = nullptr;
  if (!Scene::waitUntil([&] { return (from = scene.find(QStringLiteral("dashboardPage"))) != nullptr; }, 10000))
    return false;
  view::ViewContext::instance().actions()->openCustomerService(from, true);
  if (!Scene::waitUntil([&] { return scene.find(QStringLiteral("customerServicePage")) != nullptr; }, 10000))
    return false;
  Scene::waitUntil([&] { return scene.find(QStringLiteral("chatCover")) == nullptr; }, 8000);
  Scene::waitUntil([] { return false; }, 800);
  scene.markPagePushed();
  return true;
}

void bannersWithData(state::Container& c) {
  bannersFrom(c, {{"/banners/1.png", "https://shop.qor.test/"}, {"/banners/2.png", ""}, {"/banners/1.png", ""}});
}
void bannerFailed(state::Container& c) { bannersFrom(c, {{"/banners/missing.png", ""}}); }
// The shop's destination shown, once its plans have come from the panel.
void showPlans(state::Container& c) {
  actions::NavigationAction::toPage(c, PageLabel::plans);
  Scene::waitUntil([] { return false; }, 1500);
}

// Buy on the first plan's card, as a user presses it: its detail is fetched and shown.
bool openPlanDetail(Scene& scene) {
  QQuickItem* card = nullptr;
  if (!Scene::waitUntil([&] { return (card = scene.find(QStringLiteral("planCard_1"))) != nullptr; }, 10000))
    return false;
  QQuickItem* buy = nullptr;
  for (QQuickItem* item : card->findChildren<QQuickItem*>())
    if (item->objectName() == QLatin1String("buyButton") && item->isVisible()) buy = item;
  if (!buy || !Scene::press(buy)) return false;
  if (!Scene::waitUntil([&] { return scene.find(QStringLiteral("planDetailPage")) != nullptr; }, 10000)) return false;
  Scene::waitUntil([] { return false; }, 1200);  // the previews and the subscription come in
  scene.markPagePushed();
  return true;
}
// The settings pages with something in every row: the guard on (its interval shows),
// a few excluded networks, a user agent and hosts.
void settingsSeed(state::Container& c) {
  c.update(state::networkSettingProvider, [](NetworkProps p) {
    p.enableProxyGuard = true;
    return p;
  });
  c.set(state::excludeSSIDsProvider, std::vector<QString>{QStringLiteral("Office Wi-Fi"), QStringLiteral("Home 5G"),
                                                          QStringLiteral("Cafe Guest Network Extended Name")});
  c.update(state::patchClashConfigProvider, [](ClashConfig p) {
    p.hosts.insert(QStringLiteral("nas.home.lan"), QStringLiteral("192.168.1.20"));
    return p;
  });
}

bool openPortDialog(Scene& scene) { return scene.press(QStringLiteral("portItem")); }
// The editors' pages open over the dashboard as its cards open them; the editor
// with a short script.
bool openEditor(Scene& scene) { return scene.openPage(PageId::CodeEditor, samplePropsOf(PageId::CodeEditor)); }
// The editor with the body of its function folded away.
bool openEditorFolded(Scene& scene) {
  if (!openEditor(scene)) return false;
  QQuickItem* mark = nullptr;
  if (!Scene::waitUntil([&] { return (mark = scene.find(QStringLiteral("foldMark_1"))) != nullptr; }, 5000))
    return false;
  QQuickItem* page = scene.find(QStringLiteral("codeEditorPage"));
  QObject* model = page ? page->property("model").value<QObject*>() : nullptr;
  return model && Scene::press(mark) && Scene::waitUntil([&] { return model->property("hasFolds").toBool(); }, 5000);
}
bool openScripts(Scene& scene) {
  return scene.openPage(PageId::OverrideScripts, {{QStringLiteral("sheetMaxWidth"), 400}});
}
bool openRules(Scene& scene) { return scene.openPage(PageId::AddedRules, {{QStringLiteral("sheetMaxWidth"), 400}}); }
bool openLanding(Scene& scene) {
  return scene.openPage(PageId::LandingProxies, {{QStringLiteral("sheetMaxWidth"), 400}});
}
// The landing proxy's edit page with its protocol drop-down open.
bool openLandingEdit(Scene& scene) {
  if (!openLanding(scene)) return false;
  QQuickItem* add = nullptr;
  if (!Scene::waitUntil([&] { return (add = scene.find(QStringLiteral("addButton"))) != nullptr; }, 5000) ||
      !Scene::press(add))
    return false;
  QQuickItem* protocol = nullptr;
  if (!Scene::waitUntil([&] { return (protocol = scene.find(QStringLiteral("landingProtocol"))) != nullptr; }, 5000))
    return false;
  return Scene::press(protocol) &&
         Scene::waitUntil([&] { return scene.find(QStringLiteral("menuEntry_HTTP")) != nullptr; }, 5000);
}

// The editors' lists: two override scripts (the first applied to the subscription
// profile) and three added rules, one of them with a target that is no policy.
void editorsLists(state::Container& c) {
  std::vector<Script> scripts;
  for (const auto& [id, label] :
       {std::pair<qint64, const char*>{101, "Prefer the Hong Kong nodes"}, {102, "Block ads"}}) {
    Script s;
    s.id = id;
    s.label = QString::fromUtf8(label);
    scripts.push_back(s);
  }
  c.set(actions::scriptsProvider, state::AsyncValue<std::vector<Script>>::data(scripts));
  auto profiles = c.read(state::profilesProvider);
  for (auto& p : profiles)
    if (p.id == kPanelProfileId) {
      p.overwriteType = OverwriteType::script;
      p.scriptId = 101;
    }
  c.set(state::profilesProvider, profiles);
  std::vector<Rule> rules;
  const std::vector<std::tuple<RuleAction, const char*, const char*>> lines{
      {RuleAction::DOMAIN_SUFFIX, "example.com", "DIRECT"},
      {RuleAction::IP_CIDR, "10.0.0.0/8", "REJECT"},
      {RuleAction::DOMAIN_KEYWORD, "video", "Streaming"}};
  qint64 id = 201;
  for (const auto& [action, content, target] : lines) {
    Rule r;
    r.id = id++;
    r.ruleAction = action;
    r.content = QString::fromUtf8(content);
    r.ruleTarget = QString::fromUtf8(target);
    r.order = QStringLiteral("a%1").arg(id);
    rules.push_back(r);
  }
  c.set(actions::globalRulesProvider, rules);
}

// Signed in as one of the seeded accounts whose plans end soon.
}  // namespace

QVariantMap samplePropsOf(PageId id) {
  switch (id) {
    case PageId::CodeEditor:
      return {{QStringLiteral("initialTitle"), QStringLiteral("Prefer the Hong Kong nodes")},
              {QStringLiteral("initialText"),
               QStringLiteral("// Puts the Hong Kong nodes first.\nconst main = (config) => {\n"
                              "  const hk = config.proxies.filter((p) => /HK/.test(p.name));\n"
                              "  config['proxy-groups'][0].proxies.unshift(...hk.map((p) => p.name));\n"
                              "  return config;\n}\n")},
              {QStringLiteral("languages"), QStringList{QStringLiteral("javaScript")}},
              {QStringLiteral("sheetMaxWidth"), 600}};
    case PageId::TicketDetail:
      return {{QStringLiteral("ticketId"), 1}};
    case PageId::KnowledgeArticle:
      return {{QStringLiteral("articleId"), 9}, {QStringLiteral("articleTitle"), QStringLiteral("Speeds by region")}};
    case PageId::PlanDetail:
      return {{QStringLiteral("planId"), 1}};
    // The demo account's first order (paid), so that the page has its methods.
    case PageId::Payment:
      return {{QStringLiteral("orderNo"), QStringLiteral("2026000000000001")},
              {QStringLiteral("planId"), 1},
              {QStringLiteral("period"), QStringLiteral("month_price")},
              {QStringLiteral("originalPrice"), 1000},
              {QStringLiteral("finalPrice"), 1000}};
    // A site that cannot be reached: the page's own controls (back, Retry) show.
    case PageId::PaymentWebView:
      return {{QStringLiteral("url"), QUrl(QStringLiteral("http://127.0.0.1:9/pay"))}};
    case PageId::CheckoutDialog: {
      shop::CheckoutDialogRequest request;
      request.tradeNo = QStringLiteral("2026000000000001");
      request.checkStatus = [](QString) -> QCoro::Task<qint64> { co_return 0; };
      // Kept by the application: the dialog only borrows its model.
      auto* model = new shop::CheckoutDialogModel(std::move(request));
      model->setParent(QCoreApplication::instance());
      return {{QStringLiteral("model"), QVariant::fromValue<QObject*>(model)}};
    }
    case PageId::WarningConfirm: {
      const auto& l = AppLocalizations::current();
      return {{QStringLiteral("title"), l.cancelOrderConfirm()},
              {QStringLiteral("text"), l.cancelOrderDesc()},
              {QStringLiteral("confirmText"), l.continueCancel()},
              {QStringLiteral("backText"), l.confirmReturn()}};
    }
    default:
      return {};
  }
}

State signedInAs(const char* account, const char* password) {
  State s = signedIn();
  s.account = QString::fromLatin1(account);
  s.password = QString::fromLatin1(password);
  return s;
}

namespace {

// The account destination of the home shell.
void showAccount(state::Container& c) { actions::NavigationAction::toPage(c, PageLabel::profile); }
// The account page whose remote configuration offers gift cards.
void accountWithGiftCards(state::Container& c) {
  auto config = std::make_shared<RemoteConfig>();
  if (const auto current = c.read(actions::remoteConfigProvider)) *config = *current;
  config->exchange = 1;
  c.set(actions::remoteConfigProvider, std::shared_ptr<const RemoteConfig>(config));
  showAccount(c);
}
// Its gift card folded open by its header, the page scrolled to its end so that the
// open card shows.
bool openGiftCard(Scene& scene) {
  QQuickItem* header = nullptr;
  if (!Scene::waitUntil([&] { return (header = scene.find(QStringLiteral("giftCardHeader"))) != nullptr; }, 10000) ||
      !Scene::press(header) ||
      !Scene::waitUntil([&] { return scene.find(QStringLiteral("giftCardCode")) != nullptr; }, 5000))
    return false;
  settle(300);
  if (QQuickItem* scroller = scene.find(QStringLiteral("pageScroller")))
    scroller->setProperty("contentY", std::max(0.0, scroller->property("contentHeight").toReal() - scroller->height()));
  scene.markChangedInPlace();
  return true;
}

// The support and content pages over the signed-in home, as the account page and
// the dashboard open them.
bool openTickets(Scene& scene) { return scene.openPage(PageId::Tickets); }
bool openTicketDetail(Scene& scene) {
  return scene.openPage(PageId::TicketDetail, samplePropsOf(PageId::TicketDetail));
}
bool openNewTicket(Scene& scene) { return scene.openPage(PageId::NewTicket); }
bool openTrafficDetail(Scene& scene) { return scene.openPage(PageId::TrafficDetail); }
bool openKnowledge(Scene& scene) { return scene.openPage(PageId::Knowledge); }
bool openKnowledgeArticle(Scene& scene) {
  return scene.openPage(PageId::KnowledgeArticle, samplePropsOf(PageId::KnowledgeArticle));
}
bool openNotices(Scene& scene) { return scene.openPage(PageId::Notices); }
bool openMore(Scene& scene) { return scene.openPage(PageId::More); }
// A page of the tools menu, opened over the home shell as the menu opens it.
OpenStep toolsPage(const char* name, int maxWidth = 400) {
  const QUrl url = qml((QByteArray("Qor/Views/qml/") + name + ".qml").constData());
  return [url, maxWidth](Scene& scene) { return scene.showExtend(url, maxWidth); };
}

void developerMode(state::Container& c) {
  c.update(state::appSettingProvider, [](AppSettingProps p) {
    p.developerMode = true;
    return p;
  });
}

// Another seed and variant than the factory's, so the whole window takes other colours.
void otherVariant(state::Container& c) {
  c.update(state::themeSettingProvider, [](ThemeProps p) {
    p.primaryColor = 0xFF665390;
    p.schemeVariant = DynamicSchemeVariant::fruitSalad;
    return p;
  });
}

// The in-app log on, with an entry of each level.
void someLogs(state::Container& c) {
  c.update(state::appSettingProvider, [](AppSettingProps p) {
    p.openLogs = true;
    return p;
  });
  c.update(state::logsProvider, [](const std::shared_ptr<FixedList<Log>>& old) {
    auto next = std::make_shared<FixedList<Log>>(old->copyWith());
    const std::pair<LogLevel, const char*> lines[] = {
        {LogLevel::info, "[TCP] 127.0.0.1:50412 --> api.example.com:443 match DomainSuffix using Proxy"},
        {LogLevel::warning, "dial tcp 93.184.216.34:443: i/o timeout"},
        {LogLevel::error, "proxy HK 01 health check failed"},
        {LogLevel::debug, "dns resolve example.org: 2 answers"},
        {LogLevel::silent, "[UDP] 127.0.0.1:53012 --> 8.8.8.8:53 match Match using DIRECT"}};
    for (const auto& [level, text] : lines) {
      Log l = Log::app(QString::fromUtf8(text));
      l.logLevel = level;
      next->add(std::move(l));
    }
    return next;
  });
}
// Twenty groups of fifteen nodes with a spread of delays, the first chosen.
void manyNodes(state::Container& c) {
  std::vector<Group> groups;
  DelayMap delays;
  const QString url = c.read(actions::effectiveTestUrlProvider);
  const QStringList places = {QStringLiteral("Tokyo"), QStringLiteral("Singapore"), QStringLiteral("Frankfurt"),
                              QStringLiteral("Los Angeles"), QStringLiteral("Hong Kong")};
  for (int g = 0; g < 20; ++g) {
    Group group;
    group.name = g == 0 ? QStringLiteral("PROXY") : QStringLiteral("%1 %2").arg(places[g % places.size()]).arg(g);
    group.type = g % 4 == 1 ? GroupType::URLTest : GroupType::Selector;
    for (int n = 0; n < 15; ++n) {
      const QString name = QStringLiteral("%1 %2-%3").arg(places[(g + n) % places.size()]).arg(g + 1).arg(n + 1);
      group.all.push_back(Proxy{name, QStringLiteral("Shadowsocks"), {}});
      const int pick = (g * 15 + n) % 7;
      if (pick == 1)
        delays.insert(url, name, 0);
      else if (pick == 2)
        delays.insert(url, name, -1);
      else if (pick > 2)
        delays.insert(url, name, 40 + 90 * pick + n);
    }
    group.now = group.all.front().name;
    groups.push_back(std::move(group));
  }
  c.set(state::groupsProvider, groups);
  c.set(state::delayDataSourceProvider, delays);
}

// A page of the directory opened from the front page as pages open it, with the
// props it needs.
OpenStep openFromDirectory(PageId id) {
  return [id](Scene& scene) { return scene.openPage(id, samplePropsOf(id)); };
}

// The node sheet as the dashboard's node row opens it: a bottom sheet that may take
// most of the window's height, at every width.
bool openNodeSheet(Scene& scene) {
  return scene.openPage(PageId::NodeSelection, {{QStringLiteral("scrollControlled"), true}});
}

// The group menu of the node sheet's tab row, from its more button.
bool openGroupMenu(Scene& scene) {
  return openNodeSheet(scene) &&
         Scene::waitUntil([&] { return scene.find(QStringLiteral("proxyGroupMoreButton")) != nullptr; }, 5000) &&
         scene.press(QStringLiteral("proxyGroupMoreButton")) &&
         Scene::waitUntil([&] { return scene.find(QStringLiteral("proxyGroupMenu")) != nullptr; }, 3000);
}
}  // namespace

const std::vector<Page>& pages() {
  static const std::vector<Page> all = joined({
      corePages(),
      ordersPages(),
      paymentPages(),
      checkoutPages(),
      paymentWebPages(),
      invitePages(),
  });
  return all;
}

std::vector<Page> joined(std::initializer_list<std::vector<Page>> parts) {
  std::vector<Page> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

std::vector<Page> corePages() {
  return {
      {QStringLiteral("kit-gallery"), qml("Qor/Kit/Gallery/KitGallery.qml")},
      {QStringLiteral("rich-notice"), qml("Qor/Screens/RichNoticePage.qml")},
      {QStringLiteral("kit-dialog"), qml("Qor/Kit/Gallery/FrameDialogGallery.qml")},
      {QStringLiteral("kit-sheet"), qml("Qor/Kit/Gallery/FrameSheetGallery.qml")},
      {QStringLiteral("kit-menu"), qml("Qor/Kit/Gallery/FrameMenuGallery.qml")},
      {QStringLiteral("kit-display"), qml("Qor/Kit/Gallery/DisplayGallery.qml")},
      {QStringLiteral("kit-controls"), qml("Qor/Kit/Gallery/ControlsGallery.qml")},
      {QStringLiteral("kit-collections"), qml("Qor/Kit/Gallery/CollectionGallery.qml")},
      {QStringLiteral("kit-web"), qml("Qor/Kit/Gallery/WebGallery.qml")},
      {QStringLiteral("kit-list-input"), qml("Qor/Kit/Gallery/ListInputGallery.qml")},
      {QStringLiteral("gate"), PageId::Gate},
      {QStringLiteral("login"), PageId::Login},
      {QStringLiteral("login-pending"), PageId::Login, {}, signInPending},
      {QStringLiteral("register-v2board"), PageId::Register},
      {QStringLiteral("register-ppanel"), PageId::Register, State{.dialect = QStringLiteral("ppanel")}},
      {QStringLiteral("reset-password"), PageId::ResetPassword},
      {QStringLiteral("home"), PageId::Home, signedIn()},
      {QStringLiteral("home-sheet"), PageId::Home, signedIn(true), openModeSheet},
      {QStringLiteral("home-dialog"), PageId::Home, signedIn(), askLogout},
      {QStringLiteral("change-password"), PageId::ChangePassword, signedIn()},
      {QStringLiteral("dashboard-unavailable"), PageId::Home, signedIn(), {}, expiredSubscription},
      {QStringLiteral("dashboard-ready"), PageId::Home, signedIn()},
      {QStringLiteral("dashboard-running"), PageId::Home, signedIn(true)},
      {QStringLiteral("chat-inbox"), PageId::Home, signedIn(), openChat,
       chatNamed(QStringLiteral("chatwoot://{origin}/inbox-1"))},
      {QStringLiteral("chat-address"), PageId::Home, signedIn(), openChat,
       chatNamed(QStringLiteral("salesmartly://{origin}/_chat/salesmartly/chat"))},
      {QStringLiteral("cards-dashboard-data"), PageId::Home, signedIn(), {}, cardsWithData},
      {QStringLiteral("cards-dashboard-empty"), PageId::Home, signedIn(), {}, cardsEmpty},
      {QStringLiteral("cards-dashboard-failed"), PageId::Home, signedIn(), {}, cardsFailed},
      {QStringLiteral("cards-network-data"), PageId::Home, signedIn(), openFeatureSheetWith(networkWithData)},
      {QStringLiteral("cards-network-empty"), PageId::Home, signedIn(), openFeatureSheetWith(networkLoading)},
      {QStringLiteral("cards-network-failed"), PageId::Home, signedIn(), openFeatureSheetWith(networkFailed)},
      {QStringLiteral("cards-checkin-ready"), PageId::Home, signedIn(), openCheckin, cardsWithData},
      {QStringLiteral("cards-checkin-done"), PageId::Home, signedIn(), checkInOnce, cardsWithData},
      {QStringLiteral("cards-checkin-failed"), PageId::Home, signedIn(), checkInAgain, cardsWithData},
      {QStringLiteral("cards-notice-dialog"), PageId::Home, signedIn(), openNoticeDialog, cardsWithData},
      {QStringLiteral("cards-banner-data"), qml("Qor/Screens/BannerPage.qml"), signedIn(), {}, bannersWithData},
      {QStringLiteral("cards-banner-empty"),
       qml("Qor/Screens/BannerPage.qml"),
       signedIn(),
       {},
       [](state::Container& c) { bannersFrom(c, {}); }},
      {QStringLiteral("cards-banner-failed"), qml("Qor/Screens/BannerPage.qml"), signedIn(), {}, bannerFailed},
      {QStringLiteral("plans-v2board"), PageId::Home, signedIn(), {}, showPlans},
      {QStringLiteral("plan-detail-v2board"), PageId::Home, signedIn(), openPlanDetail, showPlans},
      {QStringLiteral("settings-advanced"), qml("Qor/Views/qml/AdvancedConfigPage.qml")},
      {QStringLiteral("settings-dns"), qml("Qor/Views/qml/DnsSettingsPage.qml")},
      {QStringLiteral("settings-basic"), qml("Qor/Views/qml/BasicConfigPage.qml"), {}, {}, settingsSeed},
      {QStringLiteral("settings-port"), qml("Qor/Views/qml/BasicConfigPage.qml"), {}, openPortDialog},
      {QStringLiteral("settings-network"), qml("Qor/Views/qml/NetworkSettingsPage.qml"), {}, {}, settingsSeed},
      {QStringLiteral("settings-application"), qml("Qor/Views/qml/ApplicationSettingsPage.qml")},
      {QStringLiteral("settings-wifi"), qml("Qor/Views/qml/ExcludedWifiPage.qml"), {}, {}, settingsSeed},
      // A settings page as the tools menu opens it: a side sheet of its own width.
      {QStringLiteral("settings-basic-sheet"), PageId::Home, signedIn(), openFromDirectory(PageId::BasicConfig),
       settingsSeed},
      {QStringLiteral("editors-code-editor"), PageId::Home, signedIn(), openEditor},
      {QStringLiteral("editors-code-editor-folded"), PageId::Home, signedIn(), openEditorFolded},
      {QStringLiteral("editors-override-scripts"), PageId::Home, signedIn(), openScripts, editorsLists},
      {QStringLiteral("editors-added-rules"), PageId::Home, signedIn(), openRules, editorsLists},
      {QStringLiteral("editors-landing-proxies"), PageId::Home, signedIn(), openLanding},
      {QStringLiteral("editors-landing-edit"), PageId::Home, signedIn(), openLandingEdit},
      {QStringLiteral("account"), PageId::Home, signedIn(), {}, showAccount},
      {QStringLiteral("account-soon"), PageId::Home, signedInAs("soon@qor.test", "soon123456"), {}, showAccount},
      {QStringLiteral("account-today"), PageId::Home, signedInAs("today@qor.test", "today123456"), {}, showAccount},
      {QStringLiteral("account-expired"),
       PageId::Home,
       signedInAs("expired@qor.test", "expired123456"),
       {},
       showAccount},
      {QStringLiteral("account-gift-card-open"), PageId::Home, signedIn(), openGiftCard, accountWithGiftCards},
      {QStringLiteral("support-tickets"), PageId::Home, signedIn(), openTickets},
      {QStringLiteral("support-ticket-detail"), PageId::Home, signedIn(), openTicketDetail},
      {QStringLiteral("support-new-ticket"), PageId::Home, signedIn(), openNewTicket},
      {QStringLiteral("support-traffic"), PageId::Home, signedIn(), openTrafficDetail},
      {QStringLiteral("support-knowledge"), PageId::Home, signedIn(), openKnowledge},
      {QStringLiteral("support-article"), PageId::Home, signedIn(), openKnowledgeArticle},
      {QStringLiteral("support-notices"), PageId::Home, signedIn(), openNotices},
      {QStringLiteral("support-more"), PageId::Home, signedIn(), openMore},
      {QStringLiteral("tools-menu"), PageId::Home, signedIn(), toolsPage("ToolsMenuPage", 350)},
      {QStringLiteral("tools-menu-developer"), PageId::Home, signedIn(), toolsPage("ToolsMenuPage", 350),
       developerMode},
      {QStringLiteral("theme-settings"), PageId::Home, signedIn(), toolsPage("ThemeSettingsPage", 350)},
      {QStringLiteral("theme-settings-variant"), PageId::Home, signedIn(), toolsPage("ThemeSettingsPage", 350),
       otherVariant},
      {QStringLiteral("connections"), PageId::Home, signedIn(true), toolsPage("ConnectionsPage")},
      {QStringLiteral("logs"), PageId::Home, signedIn(), toolsPage("LogsPage"), someLogs},
      {QStringLiteral("resources"), PageId::Home, signedIn(), toolsPage("ResourcesPage")},
      {QStringLiteral("about"), PageId::Home, signedIn(), toolsPage("AboutPage", 350)},
      {QStringLiteral("developer"), PageId::Home, signedIn(), toolsPage("DeveloperPage"), developerMode},
      {QStringLiteral("proxy-selector"), PageId::Home, signedIn(), {}, manyNodes},
      {QStringLiteral("node-sheet"), PageId::Home, signedIn(), openNodeSheet, manyNodes},
      {QStringLiteral("node-group-menu"), PageId::Home, signedIn(), openGroupMenu, manyNodes},
      // The quick-option sheets of the dashboard's cards, opened as the cards open them.
      {QStringLiteral("options-tun"), PageId::Home, signedIn(), openFromDirectory(PageId::TunOptions)},
      {QStringLiteral("options-system-proxy"), PageId::Home, signedIn(), openFromDirectory(PageId::SystemProxyOptions)},
      {QStringLiteral("options-vpn"), PageId::Home, signedIn(), openFromDirectory(PageId::VpnOptions)},
  };
}

QStringList routesOf(const Page& page) {
  const auto* id = std::get_if<PageId>(&page.shows);
  if (!id || shell::pageEntry(*id).open != shell::PageOpen::RootRoute) return {};
  const auto route = [](PageId p) { return QString(shell::pageEntry(p).route); };
  if (*id == PageId::Gate) return {route(PageId::Gate)};
  const PageId base = page.state.signedIn ? PageId::Home : PageId::Login;
  if (*id == base) return {route(base)};
  return {route(base), route(*id)};
}

bool followsRoutes(const Page& page) {
  const auto* id = std::get_if<PageId>(&page.shows);
  return !id || *id != PageId::Gate;
}

void settle(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace qor::screens

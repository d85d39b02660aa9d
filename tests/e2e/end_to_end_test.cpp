// The whole application through its real window, as a user goes through it: sign in,
// connect, a request through the mixed port to a loopback origin, another node chosen
// in the node-selection sheet and a delay test, the request on the connections page
// and in the logs, a plan taken to payment, a ticket opened and answered, every
// language, disconnect and logout. Two real local nodes (SOCKS5 and HTTP) carry the
// traffic, so the origin sees which node a request came through. Every control is
// found by its accessible name (or objectName where a page gives it one) and pressed
// through the accessibility press action. One road per panel dialect at the desktop
// width, and one at a phone's width where the tab bar holds the destinations.

#include <QtQml/qqmlextensionplugin.h>

#include <QFile>
#include <QPointer>
#include <QSet>
#include <nlohmann/json.hpp>

#include "actions/action_cells.h"
#include "actions/ticket_badge.h"
#include "actions/view_cells.h"
#include "panel/api_service.h"
#include "panel/panel_cells.h"
#include "shop/payment_model.h"
#include "view/view_context.h"
#include "integration/road_fixture.h"
#include "shell/global_state.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/settings_cells.h"
#include "support/local_nodes.h"
#include "support/window_fixture.h"

Q_IMPORT_QML_PLUGIN(Qor_AppPlugin)

namespace qor::test {
namespace {

using actions::road_test::accepts;

struct Road {
  const char* dialect;
  QSize size;
};

bool mobile(const Road& r) { return r.size.width() <= 600; }

// ---------------------------------------------------------------------------------
// Reading the window as a screen reader does.

void visit(QQuickItem* item, const std::function<void(QQuickItem*)>& each) {
  if (!item || !item->isVisible()) return;
  each(item);
  for (auto* c : item->childItems()) visit(c, each);
}

QString description(QQuickItem* item) {
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(item);
  return a ? a->text(QAccessible::Description) : QString();
}

// The first visible control under `root` that can be pressed and whose accessible
// name holds `part`.
QQuickItem* pressableContaining(QQuickItem* root, const QString& part) {
  QQuickItem* found = nullptr;
  visit(root, [&](QQuickItem* i) {
    if (!found && WindowFixture::pressable(i) && WindowFixture::accessibleName(i).contains(part)) found = i;
  });
  return found;
}

// The names and descriptions of the visible controls under `root`, for a failure's
// message.
std::string controls(QQuickItem* root) {
  QStringList out;
  visit(root, [&](QQuickItem* i) {
    if (WindowFixture::pressable(i))
      out << WindowFixture::accessibleName(i) + QStringLiteral(" [") + description(i) + QStringLiteral("]");
  });
  return out.join(u" | ").toStdString();
}

// Every visible text of the window, icon glyphs left out.
QStringList visibleTexts(QQuickItem* root) {
  QStringList out;
  visit(root, [&](QQuickItem* i) {
    if (!i->inherits("QQuickText") || i->opacity() == 0) return;
    const QString family = i->property("font").value<QFont>().family();
    const QString text = i->property("text").toString();
    if (!text.isEmpty() && !family.contains(u"Material", Qt::CaseInsensitive)) out << text;
  });
  return out;
}

// The texts of one locale that would be English by mistake: an English catalogue text
// whose key has its own text in that locale, and which is no text of that locale
// (several keys share some words, and a catalogue keeps a few English on purpose).
class Catalogue {
 public:
  Catalogue() {
    QFile f(QStringLiteral(QOR_L10N_KEYS));
    if (f.open(QIODevice::ReadOnly)) table_ = nlohmann::json::parse(f.readAll().toStdString(), nullptr, false);
  }
  bool loaded() const { return table_.is_array() && !table_.empty(); }

  QSet<QString> untranslated(const QString& locale) const {
    QSet<QString> english, own;
    for (const auto& entry : table_) {
      if (entry.value("kind", "") != "simple") continue;
      const auto& texts = entry["texts"];
      const QString en = QString::fromStdString(texts.value("en", ""));
      const std::string key = locale.toStdString();
      if (!texts.contains(key)) {
        own << en;  // falls back to English: shown as English on purpose
        continue;
      }
      const QString mine = QString::fromStdString(texts[key].get<std::string>());
      own << mine;
      if (mine != en) english << en;
    }
    return english - own;
  }

 private:
  nlohmann::json table_;
};

// ---------------------------------------------------------------------------------

class EndToEnd : public ::testing::TestWithParam<Road> {
 protected:
  void SetUp() override {
    if (!LocalNode::available()) GTEST_SKIP() << "microsocks and tinyproxy are not installed (scripts/setup.sh)";
    ASSERT_TRUE(socksNode.start());
    ASSERT_TRUE(httpNode.start());
    app = std::make_unique<WindowFixture>(QString::fromLatin1(GetParam().dialect));
    // The subscription the panel serves: the two nodes in one chosen group.
    const QString yaml = twoNodeSubscription(socksNode, httpNode);
    app->panel().control("PUT", QStringLiteral("/_control/subscription"), yaml.toUtf8());
    // A ppanel row names its subscription on https hosts of its own; this one carries
    // the link to the local subscription server instead.
    if (QLatin1String(GetParam().dialect) == QLatin1String("ppanel")) {
      const Json row = {
          {"subscribe_url",
           (app->panel().origin() + QStringLiteral("/sub/6f1c2a0e-7d3b-4c55-9a10-3e2f4b5c6d70")).toStdString()}};
      app->panel().control("PUT", QStringLiteral("/_control/subscribe-row"), QByteArray::fromStdString(row.dump()));
    }
    // The remote configuration of a service that takes tickets in the application.
    Json remote = panel::testing::remoteDocument({app->panel().origin()}, QString::fromLatin1(GetParam().dialect));
    remote["OnlineTicket"] = 1;
    remote["More"] = (app->panel().origin() + QStringLiteral("/oss/more/links.json")).toStdString();
    app->panel().putObject(QStringLiteral("config/qor.json"), remote);
    ASSERT_TRUE(app->start());
    app->window()->resize(GetParam().size);
    ASSERT_TRUE(app->waitFor([&] { return app->window()->size() == GetParam().size; }, 3000));
    mixedPort = freePort();
    cells().update(state::patchClashConfigProvider, [this](ClashConfig p) {
      p.mixedPort = mixedPort;
      return p;
    });
    // The in-app log, a developer's switch, so that the engine's lines are kept.
    cells().update(state::appSettingProvider, [](AppSettingProps p) {
      p.openLogs = true;
      return p;
    });
  }
  void TearDown() override { app.reset(); }

  state::Container& cells() { return app->root().container(); }
  // The stored delays, by test URL, for a failure's message.
  std::string delays() {
    QStringList out;
    for (const auto& [url, perNode] : cells().read(state::delayDataSourceProvider))
      for (const auto& [name, value] : perNode) out << url + u' ' + name + u' ' + QString::number(value.value_or(-99));
    QQuickItem* message = app->find(QStringLiteral("sheetMessage"));
    return out.join(u", ").toStdString() + " / " + (message ? message->property("text").toString().toStdString() : "");
  }
  QQuickItem* root() { return app->window()->contentItem(); }

  // A home destination pressed in the bar the layout shows: the side bar on the
  // desktop, the tab bar at a phone's width.
  void goTo(PageLabel label) {
    const char* bar = mobile(GetParam()) ? "liquidTabBar" : "homeSideBar";
    QQuickItem* holder = app->waitForItem(QString::fromLatin1(bar), 15000);
    ASSERT_TRUE(holder) << bar << " is not shown";
    EXPECT_FALSE(app->find(QString::fromLatin1(mobile(GetParam()) ? "homeSideBar" : "liquidTabBar")));
    QString text;
    for (const auto& item : cells().read(actions::navigationItemsStateProvider).value)
      if (item.label == label) text = l10n().text(actions::Navigation::labelKey(item));
    ASSERT_FALSE(text.isEmpty()) << "no destination " << enumNameText(label).toStdString();
    QQuickItem* entry = nullptr;
    ASSERT_TRUE(app->waitFor(
        [&] {
          visit(holder, [&](QQuickItem* i) {
            if (!entry && WindowFixture::pressable(i) && WindowFixture::accessibleName(i) == text) entry = i;
          });
          return entry != nullptr;
        },
        15000))
        << "no destination named " << text.toStdString() << " in " << bar;
    ASSERT_TRUE(WindowFixture::press(entry));
    ASSERT_TRUE(app->waitFor([&] { return cells().read(state::currentPageLabelProvider) == label; }, 5000));
  }

  // The tools menu: the side bar's foot on the desktop, the account page's row on a
  // phone.
  void openTools() {
    if (!mobile(GetParam())) {
      QQuickItem* tools = app->waitForControl(QStringLiteral("sideBarTools"), 10000);
      ASSERT_TRUE(tools) << "no tools entry in the side bar";
      ASSERT_TRUE(WindowFixture::press(tools));
    } else {
      goTo(PageLabel::profile);
      QQuickItem* row = app->waitForControl(l10n().tools() + u' ' + l10n().settings(), 15000);
      ASSERT_TRUE(row) << "no tools row on the account page";
      ASSERT_TRUE(WindowFixture::press(row));
    }
    ASSERT_TRUE(app->waitForItem(QStringLiteral("toolsMenuPage")));
  }
  // Back from a page pushed or extended over the home shell.
  void back(const QString& page) {
    QTest::keyClick(app->window(), Qt::Key_Escape);
    ASSERT_TRUE(app->waitFor([&] { return !app->find(page); }, 5000)) << page.toStdString() << " stayed open";
  }

  // A plain HTTP request through the mixed port to the origin, the socket kept open
  // (the engine lists the connection while it is); the answer's body.
  QByteArray fetch(QTcpSocket& browser) {
    return actions::road_test::fetchThroughProxy(browser, mixedPort, origin.server.serverPort());
  }
  QString target() const { return QStringLiteral("127.0.0.1:%1").arg(origin.server.serverPort()); }

  void signInToDashboard() {
    app->signIn();
    ASSERT_TRUE(app->waitForItem(QStringLiteral("homePage_dashboard"), 15000));
    EXPECT_EQ(cells().read(state::currentPageLabelProvider), PageLabel::dashboard);
  }

  void connect() {
    // The subscription's nodes arrive after the sign-in; the row names the one in use.
    QQuickItem* selector = app->waitForControl(QStringLiteral("proxySelector"), 15000);
    ASSERT_TRUE(selector) << "no node row on the dashboard";
    ASSERT_TRUE(
        app->waitFor([&] { return WindowFixture::accessibleDescription(selector).contains(u"socks-node"); }, 30000))
        << WindowFixture::accessibleDescription(selector).toStdString();
    QQuickItem* button = app->waitForControl(l10n().openConnect(), 30000);
    ASSERT_TRUE(button) << "no connect button by name";
    ASSERT_TRUE(app->waitFor([&] { return button->isEnabled(); }, 30000)) << "the connect button never became enabled";
    ASSERT_TRUE(WindowFixture::press(button));
    ASSERT_TRUE(app->waitFor([&] { return cells().read(state::isStartProvider); }, 20000));
    ASSERT_TRUE(app->waitFor([&] { return accepts(mixedPort); }, 20000)) << "the mixed port never opened";
    EXPECT_TRUE(app->waitForControl(l10n().disconnecting(), 10000)) << "the button is not named for disconnecting";
  }

  // The group's first node carries the first request; the node chosen in the sheet
  // carries the next; the sheet's delay test measures both.
  void chooseNodeAndTestDelays() {
    QTcpSocket first;
    ASSERT_EQ(fetch(first), QByteArray("hello"));
    ASSERT_FALSE(origin.peers.isEmpty());
    EXPECT_EQ(origin.peers.last(), socksNode.outgoing())
        << "the first request did not go through the group's first node";
    first.close();

    QQuickItem* selector = app->waitForControl(QStringLiteral("proxySelector"), 15000);
    ASSERT_TRUE(selector) << "no node row on the dashboard";
    ASSERT_TRUE(
        app->waitFor([&] { return WindowFixture::accessibleDescription(selector).contains(u"socks-node"); }, 15000))
        << WindowFixture::accessibleDescription(selector).toStdString();
    ASSERT_TRUE(WindowFixture::press(selector));
    QQuickItem* sheet = app->waitForItem(QStringLiteral("nodeSelectionSheet"), 5000);
    ASSERT_TRUE(sheet);
    QQuickItem* card = app->waitForControl(QStringLiteral("http-node"), 10000);
    ASSERT_TRUE(card) << "the sheet shows no card for http-node";
    ASSERT_TRUE(WindowFixture::press(card));
    EXPECT_TRUE(
        app->waitFor([&] { return WindowFixture::accessibleDescription(selector).contains(u"http-node"); }, 8000))
        << WindowFixture::accessibleDescription(selector).toStdString();
    QTcpSocket second;
    ASSERT_TRUE(app->waitFor(
        [&] {
          second.abort();
          return fetch(second) == "hello" && origin.peers.last() == httpNode.outgoing();
        },
        10000))
        << "the chosen node did not carry the next request: " << origin.peers.last().toStdString();

    QQuickItem* latency = nullptr;
    visit(sheet, [&](QQuickItem* i) {
      if (!latency && WindowFixture::pressable(i) && WindowFixture::accessibleName(i) == l10n().latencyTest())
        latency = i;
    });
    ASSERT_TRUE(latency) << "no latency test in the sheet";
    ASSERT_TRUE(app->waitFor([&] { return latency->isEnabled(); }, 5000));
    ASSERT_TRUE(WindowFixture::press(latency));
    // Each card tells its measured delay (a live node answers in milliseconds).
    for (const char* node : {"socks-node", "http-node"}) {
      EXPECT_TRUE(app->waitFor(
          [&] {
            QQuickItem* c = WindowFixture::findWhere(sheet, QString::fromLatin1(node), WindowFixture::pressable);
            return c && description(c).endsWith(u" ms");
          },
          10000))
          << node << " shows no delay: " << controls(sheet) << "; " << delays();
    }
    QQuickItem* close = nullptr;
    visit(sheet, [&](QQuickItem* i) {
      if (!close && WindowFixture::pressable(i) && WindowFixture::accessibleName(i) == l10n().turnOff()) close = i;
    });
    ASSERT_TRUE(close);
    ASSERT_TRUE(WindowFixture::press(close));
    ASSERT_TRUE(app->waitFor([&] { return !app->find(QStringLiteral("nodeSelectionSheet")); }, 5000));
    held = std::make_unique<QTcpSocket>();
    ASSERT_EQ(fetch(*held), QByteArray("hello"));
  }

  // The open request on the connections page, its lines in the logs.
  void connectionsAndLogs() {
    if (mobile(GetParam())) {
      openTools();
      ASSERT_TRUE(WindowFixture::press(app->waitForControl(QStringLiteral("toolsMore_connections"))));
    } else {
      openTools();
      ASSERT_TRUE(WindowFixture::press(app->waitForControl(l10n().connections())));
    }
    ASSERT_TRUE(app->waitForItem(QStringLiteral("connectionsPage")));
    EXPECT_TRUE(app->waitFor([&] { return pressableContaining(root(), target()) != nullptr; }, 10000))
        << "the connections page does not show the request to " << target().toStdString();
    back(QStringLiteral("connectionsPage"));

    if (mobile(GetParam())) {
      QQuickItem* logs = app->waitForControl(QStringLiteral("toolsMore_logs"));
      ASSERT_TRUE(logs) << "no logs row in the tools menu while the in-app log is on";
      ASSERT_TRUE(WindowFixture::press(logs));
    } else {
      back(QStringLiteral("toolsMenuPage"));
      QQuickItem* logs = app->waitForControl(QStringLiteral("sideItem_logs"), 10000);
      ASSERT_TRUE(logs) << "no logs destination while the in-app log is on";
      ASSERT_TRUE(WindowFixture::press(logs));
    }
    ASSERT_TRUE(app->waitForItem(QStringLiteral("logsPage")));
    EXPECT_TRUE(app->waitFor(
        [&] {
          // The log masks addresses; the origin's port stays. The request made before the
          // node was changed has a line of its own, through the first node.
          return pressableContaining(
                     app->find(QStringLiteral("logsPage")),
                     QStringLiteral(":%1 match Match using http-node").arg(origin.server.serverPort())) != nullptr;
        },
        10000))
        << "the logs do not show the request's line: " << controls(app->find(QStringLiteral("logsPage")));
    if (mobile(GetParam())) back(QStringLiteral("logsPage"));
    if (mobile(GetParam())) back(QStringLiteral("toolsMenuPage"));
  }

  // A plan bought as a buyer does: the plans tab, the plan's detail, Buy, the "Web
  // checkout" method on the payment page; the outside browser cannot be opened, so
  // the in-app payment page opens; "Pay" on the stand-in payment site closes it, the
  // order is confirmed paid with the panel, the dashboard is selected with only the
  // home shell left, and the account page shows the plan just bought.
  void buyPlanThroughWebView() {
    auto& links = *view::ViewContext::instance().links();
    links.setSink([](const QUrl&) { return false; });
    struct Restore {
      view::LinkOpener& links;
      ~Restore() { links.setSink({}); }
    } restore{links};

    goTo(PageLabel::plans);
    QQuickItem* card = app->waitForItem(QStringLiteral("planCard_1"), 20000);
    ASSERT_TRUE(card) << "no Starter plan on the plans tab";
    QQuickItem* buy = WindowFixture::find(card, QStringLiteral("buyButton"));
    ASSERT_TRUE(buy && app->waitFor([&] { return buy->isEnabled(); }, 10000));
    ASSERT_TRUE(WindowFixture::press(buy));
    ASSERT_TRUE(app->waitForItem(QStringLiteral("planDetailPage"), 15000));
    QQuickItem* buyNow = app->waitForControl(QStringLiteral("buyNow"), 15000);
    ASSERT_TRUE(buyNow);
    ASSERT_TRUE(app->waitFor([&] { return buyNow->isEnabled(); }, 15000));
    ASSERT_TRUE(WindowFixture::press(buyNow));
    QPointer<QQuickItem> payment = app->waitForItem(QStringLiteral("paymentPage"), 15000);
    ASSERT_TRUE(payment) << "Buy did not reach the payment page";
    auto* model = payment->findChild<shop::PaymentModel*>();
    ASSERT_TRUE(model && app->waitFor([&] { return !model->loading(); }, 15000));
    int method = -1;
    for (std::size_t i = 0; i < model->methods().size(); ++i)
      if (model->methods()[i].name == QLatin1String("Web checkout")) method = int(i);
    ASSERT_GE(method, 0) << "no web checkout among the payment methods";
    ASSERT_TRUE(WindowFixture::press(app->waitForControl(QStringLiteral("methodCard_%1").arg(method))));
    QQuickItem* pay = app->waitForControl(QStringLiteral("payButton"));
    ASSERT_TRUE(pay && app->waitFor([&] { return pay->isEnabled(); }));
    const qint64 tickBefore = cells().read(panel::panelRefreshSignalProvider).tick;
    ASSERT_TRUE(WindowFixture::press(pay));

    // The in-app page on the stand-in site; its Pay marks the order paid.
    QPointer<QQuickItem> web = app->waitForItem(QStringLiteral("paymentWebViewPage"), 20000);
    ASSERT_TRUE(web) << "the in-app payment page did not open";
    QObject* view = nullptr;
    ASSERT_TRUE(app->waitFor(
        [&] {
          QObject* host = web ? web->property("web").value<QObject*>() : nullptr;
          view = host ? host->property("view").value<QObject*>() : nullptr;
          return view && view->property("loadProgress").toInt() == 100 &&
                 view->property("title").toString().startsWith(QStringLiteral("Payment "));
        },
        30000))
        << "the stand-in payment page did not load";
    const QString tradeNo = model->effectiveOrderNo();
    ASSERT_FALSE(tradeNo.isEmpty());
    EXPECT_EQ(view->property("title").toString(), QStringLiteral("Payment ") + tradeNo);
    QMetaObject::invokeMethod(
        view, "runJavaScript",
        Q_ARG(QString, QStringLiteral("document.querySelector('button[aria-label=\"Pay\"]').click()")),
        Q_ARG(QJSValue, QJSValue()));

    ASSERT_TRUE(app->waitFor([&] { return cells().read(panel::panelRefreshSignalProvider).tick > tickBefore; }, 20000))
        << "the payment was not taken as paid";
    EXPECT_EQ(cells().read(panel::panelRefreshSignalProvider).kind, panel::PanelRefreshKind::payment);
    EXPECT_EQ(cells().read(state::currentPageLabelProvider), PageLabel::dashboard);
    EXPECT_TRUE(app->waitFor(
        [&] { return (web.isNull() || !web->isVisible()) && (payment.isNull() || !payment->isVisible()); }, 10000))
        << "the payment pages are still shown";
    EXPECT_TRUE(app->waitFor([&] { return !app->find(QStringLiteral("planDetailPage")); }, 10000))
        << "the plan detail is still open over the home shell";
    EXPECT_TRUE(links.opened().isEmpty());

    // The panel opened the subscription on the plan bought; the account page says so.
    goTo(PageLabel::profile);
    EXPECT_TRUE(app->waitFor(
        [&] {
          QQuickItem* account = app->find(QStringLiteral("accountPage"));
          bool shown = false;
          if (account)
            visit(account, [&](QQuickItem* i) {
              if (i->isVisible() && i->property("text").toString() == QLatin1String("Starter")) shown = true;
            });
          return shown;
        },
        20000))
        << "the account page does not show the plan bought: " << [&] {
             std::string texts;
             if (QQuickItem* account = app->find(QStringLiteral("accountPage")))
               visit(account, [&](QQuickItem* i) {
                 const QString t = i->property("text").toString();
                 if (i->isVisible() && !t.isEmpty()) texts += t.toStdString() + " | ";
               });
             return texts;
           }();
  }

  // The seeded pending ticket closed (a v2board panel takes one open ticket at a time),
  // a new one opened, the staff's answer shown in its conversation.
  void ticketOpenedAndAnswered() {
    goTo(PageLabel::profile);
    QQuickItem* row = app->waitForControl(l10n().myTickets(), 15000);
    ASSERT_TRUE(row) << "no tickets row on the account page: " << controls(root());
    ASSERT_TRUE(WindowFixture::press(row));
    ASSERT_TRUE(app->waitForItem(QStringLiteral("ticketsPage"), 10000));
    ASSERT_TRUE(app->waitForControl(QStringLiteral("Cannot connect from the office"), 10000));
    ASSERT_TRUE(WindowFixture::press(app->waitForControl(l10n().closeTicket())));
    ASSERT_TRUE(WindowFixture::press(app->waitForControl(l10n().confirm())));
    ASSERT_TRUE(app->waitFor([&] { return cells().read(actions::openTicketCountProvider) == 0; }, 10000));

    // The list takes one create or close per two seconds: a user presses again.
    QQuickItem* subject = nullptr;
    ASSERT_TRUE(app->waitFor(
        [&] {
          subject = WindowFixture::findWhere(root(), l10n().ticketTitle(), WindowFixture::editable);
          if (subject) return true;
          WindowFixture::press(app->find(QStringLiteral("createTicket")));
          return false;
        },
        8000))
        << "the new-ticket form never opened";
    QQuickItem* content = app->waitForField(l10n().ticketContent());
    ASSERT_TRUE(content);
    ASSERT_TRUE(app->type(subject, QStringLiteral("Slow at night")));
    ASSERT_TRUE(app->type(content, QStringLiteral("Every evening the lines slow down.")));
    ASSERT_TRUE(WindowFixture::press(app->waitForControl(l10n().create())));
    ASSERT_TRUE(app->waitForControl(QStringLiteral("Slow at night"), 10000)) << "the new ticket is not listed";

    qint64 id = 0;
    for (const auto& t : runTask(panel::ApiService::instance().fetchTickets())) id = std::max(id, t.id);
    ASSERT_GT(id, 0);
    app->panel().control("POST", QStringLiteral("/_control/tickets/%1/reply").arg(id),
                         R"({"message": "We are looking into it."})");
    ASSERT_TRUE(WindowFixture::press(app->waitForControl(QStringLiteral("ticketsRefresh"))));
    ASSERT_TRUE(app->waitFor([&] { return cells().read(actions::ticketUnreadReplyProvider); }, 10000));
    ASSERT_TRUE(WindowFixture::press(app->waitForControl(QStringLiteral("Slow at night"))));
    ASSERT_TRUE(app->waitForItem(QStringLiteral("ticketDetailPage"), 10000));
    EXPECT_TRUE(app->waitForItem(QStringLiteral("We are looking into it."), 10000)) << "the answer is not shown";
    back(QStringLiteral("ticketDetailPage"));
    back(QStringLiteral("ticketsPage"));
  }

  // Every locale chosen in the tools menu's language dialog; the window then shows no
  // English text that the locale's catalogue translates. English again at the end.
  void everyLanguage() {
    const Catalogue catalogue;
    ASSERT_TRUE(catalogue.loaded());
    // A notice keeps the words it was shown with; the last one goes first.
    ASSERT_TRUE(app->waitFor([&] { return !app->find(QStringLiteral("notice")); }, 10000));
    openTools();
    for (const QString& locale : {u"ja"_qs, u"ko"_qs, u"ru"_qs, u"vi"_qs, u"zh_CN"_qs, u"zh_TW"_qs, u"en"_qs}) {
      SCOPED_TRACE(locale.toStdString());
      QQuickItem* language = app->waitForControl(QStringLiteral("toolsLanguage"));
      ASSERT_TRUE(language);
      ASSERT_TRUE(WindowFixture::press(language));
      ASSERT_TRUE(app->waitForItem(QStringLiteral("optionsDialog")));
      QQuickItem* option = app->waitForControl(l10n().text(locale));
      ASSERT_TRUE(option) << "no option for " << locale.toStdString();
      ASSERT_TRUE(WindowFixture::press(option));
      ASSERT_TRUE(
          app->waitFor([&] { return cells().read(state::appSettingProvider).locale == std::optional(locale); }, 5000));
      ASSERT_TRUE(app->waitFor([&] { return !app->find(QStringLiteral("optionsDialog")); }, 5000));
      QQuickItem* page = app->find(QStringLiteral("toolsMenuPage"));
      ASSERT_TRUE(page);
      ASSERT_TRUE(app->waitFor([&] { return visibleTexts(page).contains(l10n().tools()); }, 5000));
      const QSet<QString> english = catalogue.untranslated(locale);
      QStringList left;
      for (const QString& text : visibleTexts(root()))
        if (english.contains(text)) left << text;
      EXPECT_TRUE(left.isEmpty()) << "shown in English: " << left.join(u" | ").toStdString();
      // What a screen reader reads out follows the language too.
      QStringList spoken;
      visit(root(), [&](QQuickItem* i) {
        const QString name = WindowFixture::accessibleName(i);
        if (!name.isEmpty() && english.contains(name)) spoken << name;
      });
      spoken.removeDuplicates();
      EXPECT_TRUE(spoken.isEmpty()) << "read out in English: " << spoken.join(u" | ").toStdString();
    }
    back(QStringLiteral("toolsMenuPage"));
  }

  void disconnect() {
    goTo(PageLabel::dashboard);
    held.reset();
    QQuickItem* button = app->waitForControl(l10n().disconnecting(), 10000);
    ASSERT_TRUE(button) << "no disconnect button by name";
    ASSERT_TRUE(WindowFixture::press(button));
    ASSERT_TRUE(app->waitFor([&] { return !cells().read(state::isStartProvider); }, 15000));
    EXPECT_TRUE(app->waitForControl(l10n().openConnect(), 10000));
    EXPECT_TRUE(app->waitFor([&] { return !accepts(mixedPort); }, 10000)) << "the mixed port stayed open";
  }

  void logout() {
    goTo(PageLabel::profile);
    QQuickItem* out = app->waitForControl(QStringLiteral("accountLogout"), 15000);
    ASSERT_TRUE(out);
    ASSERT_TRUE(WindowFixture::press(out));
    ASSERT_TRUE(WindowFixture::press(app->waitForControl(l10n().confirmLogout())));
    ASSERT_TRUE(app->waitForRoute(QStringLiteral("/login")));
    EXPECT_TRUE(app->waitForField(l10n().email()));
    EXPECT_TRUE(app->waitFor(
        [&] { return app->root().global().navigator().stack() == QStringList{QStringLiteral("/login")}; }, 5000))
        << app->root().global().navigator().stack().join(u' ').toStdString();
  }

  LocalNode socksNode{LocalNode::Kind::socks5, QStringLiteral("127.0.0.2")};
  LocalNode httpNode{LocalNode::Kind::http, QStringLiteral("127.0.0.3")};
  Origin origin;
  std::unique_ptr<WindowFixture> app;
  std::unique_ptr<QTcpSocket> held;  // the request the connections page and the logs show
  quint16 mixedPort = 0;
};

// Each step stops the road when it failed: the next would only fail for it.
#define QOR_STEP(step)             \
  do {                             \
    SCOPED_TRACE(#step);           \
    step();                        \
    if (HasFatalFailure()) return; \
  } while (false)

TEST_P(EndToEnd, FromSignInToLogout) {
  QOR_STEP(signInToDashboard);
  QOR_STEP(connect);
  QOR_STEP(chooseNodeAndTestDelays);
  QOR_STEP(connectionsAndLogs);
  QOR_STEP(buyPlanThroughWebView);
  QOR_STEP(ticketOpenedAndAnswered);
  QOR_STEP(everyLanguage);
  QOR_STEP(disconnect);
  QOR_STEP(logout);
}

INSTANTIATE_TEST_SUITE_P(Roads, EndToEnd,
                         ::testing::Values(Road{"v2board", QSize(1280, 800)}, Road{"ppanel", QSize(1280, 800)},
                                           Road{"v2board", QSize(420, 800)}, Road{"ppanel", QSize(420, 800)}));

}  // namespace
}  // namespace qor::test

// The dashboard's cards as real QML over the panel client, signed in against the
// test panel in both dialects: a check-in pressed through its accessibility action
// stores the day and shows its answer; a notice's link opens through the view
// context's opener; a session the panel ended during a card's request leads back to
// the sign-in page.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>

#include "actions/view_cells.h"
#include "dashboard/dashboard_rules.h"
#include "l10n/app_localizations.h"
#include "panel/notice_client.h"
#include "panel/panel_cells.h"
#include "panel/panel_fixture.h"
#include "panel/session.h"
#include "state/cells/app_state_cells.h"
#include "state/container.h"
#include "support/async_test.h"
#include "support/page_host.h"
#include "view/view_context.h"

// The plugins are linked statically, so each needs a reference from this executable; without these
// lines their QML types would not be registered when a page is loaded from the resources.
Q_IMPORT_QML_PLUGIN(Qor_KitPlugin)
Q_IMPORT_QML_PLUGIN(Qor_L10nPlugin)
Q_IMPORT_QML_PLUGIN(Qor_ViewPlugin)
Q_IMPORT_QML_PLUGIN(Qor_DashboardPlugin)

namespace qor::dashboard {
namespace {

using panel::testing::PanelEnvironment;
using panel::testing::TestPanelProcess;
using test::runTask;
using test::spinUntil;

// Gives false for a null item, an item with no accessible interface or one that offers no press
// action, so a test can pass it a failed find() directly. True says only that the action was
// delivered, not what came of it.
bool pressByAccessibility(QQuickItem* item) {
  QAccessibleInterface* a = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
  QAccessibleActionInterface* actions = a ? a->actionInterface() : nullptr;
  if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::pressAction())) return false;
  actions->doAction(QAccessibleActionInterface::pressAction());
  return true;
}

const QString kDialog = QStringLiteral("qrc:/qt/qml/Qor/Dashboard/qml/");

// Each test runs once per dialect, with its own panel process, container and counters; the
// services, hooks and view context it uses are shared by the whole process.
class CardsScene : public ::testing::TestWithParam<const char*> {
 protected:
  // The availability check comes before the login, whose own result is dropped: the token is what
  // proves it. showLogin is assigned after the hooks are installed, so the counting one is the one
  // in force. A failed ASSERT here skips the test body, but TearDown still runs.
  void SetUp() override {
    AppLocalizations::load(u"en");
    ASSERT_TRUE(runTask(panel::ConfigService::instance().checkAvailability()));
    runTask(panel::ApiService::instance().login(QStringLiteral("demo@qor.test"), QStringLiteral("demo123456")));
    ASSERT_TRUE(panel::ApiService::instance().token().has_value());
    panel::installPanelSessionHooks(c);
    panel::sessionHooks().showLogin = [this] { ++loginShown; };
    view::ViewBindings b;
    b.container = &c;
    b.notify = [this](const QString& text) { notices.push_back(text); };
    view::ViewContext::instance().attach(b);
    view::ViewContext::instance().links()->record();
  }
  // The hook and the bindings hold pointers into this fixture while living in process-wide
  // objects, so they must be let go before the members are destroyed.
  void TearDown() override {
    view::ViewContext::instance().links()->setSink({});
    view::ViewContext::instance().detach();
    panel::sessionHooks().showLogin = {};
    panel::resetPanelStateForTests();
  }

  // Needs a loaded page, as page() is dereferenced; a page without a "model" property gives null.
  QObject* modelOf(test::PageHost& host) { return host.page()->property("model").value<QObject*>(); }

  // Must stay above env, whose initialiser calls panel.origin(); members are built in the order
  // they are declared.
  TestPanelProcess panel{QString::fromUtf8(GetParam())};
  PanelEnvironment env{std::vector<QString>{panel.origin() + QStringLiteral("/oss/config/qor.json")}, panel.origin()};
  state::Container c;
  std::vector<QString> notices;
  int loginShown = 0;
};

TEST_P(CardsScene, ACheckInStoresTheDayAndShowsItsAnswer) {
  const QString key = checkinKey(QStringLiteral("demo@qor.test"));
  test::PageHost host(kDialog + QStringLiteral("CheckinDialog.qml"), 420, 800);
  ASSERT_TRUE(host.page()) << host.error().toStdString();
  // The dialog is given the same key that the test reads back from the preferences below.
  host.page()->setProperty("key", key);
  QObject* model = modelOf(host);
  ASSERT_TRUE(model);
  EXPECT_TRUE(host.find(QStringLiteral("checkinDescription"))->isVisible());

  ASSERT_TRUE(pressByAccessibility(host.find(QStringLiteral("checkinButton"))));
  // The answer comes over a real request, so the phase is polled instead of read right after the
  // press.
  ASSERT_TRUE(spinUntil([&] { return model->property("phase").toString() == QStringLiteral("done"); }));
  QQuickItem* message = host.find(QStringLiteral("checkinMessageText"));
  ASSERT_TRUE(message && message->isVisible());
  EXPECT_FALSE(message->property("text").toString().isEmpty());
  EXPECT_FALSE(host.find(QStringLiteral("checkinButton"))->isVisible());
  // Polled as well, since the day may be written after the phase has turned to "done".
  EXPECT_TRUE(spinUntil([&] {
    return runTask(Preferences::instance().getString(key)) == std::optional(localDateText(clock().nowMillis()));
  }));

  // The panel refuses a second check-in today: the dialog shows the refusal and stores nothing new.
  ASSERT_TRUE(runTask(Preferences::instance().remove(key)));
  // The first dialog hides its button once it is done, so the second attempt needs a new dialog
  // with a new model.
  test::PageHost again(kDialog + QStringLiteral("CheckinDialog.qml"), 420, 800);
  again.page()->setProperty("key", key);
  ASSERT_TRUE(pressByAccessibility(again.find(QStringLiteral("checkinButton"))));
  QObject* second = modelOf(again);
  ASSERT_TRUE(spinUntil([&] { return second->property("phase").toString() == QStringLiteral("failed"); }));
  EXPECT_TRUE(again.find(QStringLiteral("checkinButton"))->isVisible());
  // Means something only because the key was removed above; otherwise the first check-in's day
  // would still be there.
  EXPECT_EQ(runTask(Preferences::instance().getString(key)), std::nullopt);
}

TEST_P(CardsScene, ANoticeLinkOpensThroughTheOpener) {
  panel.control(
      "POST", QStringLiteral("/_control/notices"),
      QByteArrayLiteral(
          R"({"title": "Status", "popup": true, "content": "<p>See <a href=\"https://status.qor.test/today\">the status page</a>.</p>"})"));
  runTask(panel::ClientNotices::refresh(c));
  const auto cell = c.read(panel::clientNoticesProvider);
  // The ASSERT also guards front() below, which is undefined on an empty vector.
  ASSERT_TRUE(cell.hasData() && cell.value && !cell.value->empty());
  const Json newest = cell.value->front();
  EXPECT_EQ(newest.value("title", ""), "Status");

  test::PageHost bar(kDialog + QStringLiteral("NoticeBar.qml"), 420, 100);
  ASSERT_TRUE(bar.page()) << bar.error().toStdString();
  // The bar shows plain text: the tags are gone, while the link's words and the full stop after it
  // stay in the sentence.
  EXPECT_EQ(bar.page()->property("model").value<QObject*>()->property("text").toString(),
            QStringLiteral("See the status page."));

  test::PageHost dialog(kDialog + QStringLiteral("NoticeOfferDialog.qml"), 1000, 700);
  ASSERT_TRUE(dialog.page()) << dialog.error().toStdString();
  dialog.page()->setProperty("title", toQString(newest.value("title", "")));
  dialog.page()->setProperty("content", toQString(newest.value("content", "")));
  QQuickItem* link = nullptr;
  // The link item may appear only after the content is set, so it is searched for repeatedly; the
  // assignment inside the condition leaves the found item in link.
  ASSERT_TRUE(spinUntil([&] { return (link = dialog.find(QStringLiteral("richLink"))) != nullptr; }));
  // The opener of the process keeps what earlier tests opened.
  const QStringList before = view::ViewContext::instance().links()->opened();
  ASSERT_TRUE(pressByAccessibility(link));
  // Comparing the whole list proves that one press opened one address, not just that the address
  // is somewhere in it.
  EXPECT_EQ(view::ViewContext::instance().links()->opened(),
            before + QStringList{QStringLiteral("https://status.qor.test/today")});
}

TEST_P(CardsScene, AnEndedSessionDuringACardsRequestReturnsToSignIn) {
  // The panel ends the session while the client still holds its token, so the client can learn of
  // it only from its next request.
  panel.control("POST", QStringLiteral("/_control/expire-tokens"));
  // The check-in dialog's request.
  {
    // The scope destroys this dialog before the second half, where loginShown is expected to go
    // from 1 to exactly 2.
    test::PageHost host(kDialog + QStringLiteral("CheckinDialog.qml"), 420, 800);
    host.page()->setProperty("key", checkinKey(QStringLiteral("demo@qor.test")));
    ASSERT_TRUE(pressByAccessibility(host.find(QStringLiteral("checkinButton"))));
    EXPECT_TRUE(spinUntil([&] { return loginShown == 1; }));
    EXPECT_FALSE(panel::ApiService::instance().token().has_value());
    EXPECT_EQ(runTask(Preferences::instance().getString(checkinKey(QStringLiteral("demo@qor.test")))), std::nullopt);
  }
  // The subscription card's first load, signed in again and ended again.
  runTask(panel::ApiService::instance().login(QStringLiteral("demo@qor.test"), QStringLiteral("demo123456")));
  panel.control("POST", QStringLiteral("/_control/expire-tokens"));
  test::PageHost card(kDialog + QStringLiteral("SubscriptionCard.qml"), 420, 300);
  ASSERT_TRUE(card.page()) << card.error().toStdString();
  QObject* model = modelOf(card);
  EXPECT_TRUE(spinUntil([&] { return loginShown == 2; }, 15000));
  // A refused load must still finish; the error text stays empty because the sign-in page is the
  // answer to an ended session.
  EXPECT_TRUE(spinUntil([&] { return !model->property("loading").toBool(); }));
  EXPECT_TRUE(model->property("errorText").toString().isEmpty());
}

// The line moves only while the dashboard is in front, stops where it is otherwise,
// and the same notice delivered again keeps its place.
TEST(NoticeBarScene, TheLineMovesOnlyInFrontAndKeepsItsPlaceForTheSameText) {
  state::Container c;
  view::ViewBindings b;
  b.container = &c;
  // Attached before the page is created, so that the page finds this container. There is no panel
  // in this test: the cells are filled by hand.
  view::ViewContext::instance().attach(b);
  using Notices = state::AsyncValue<std::vector<Json>>;
  const Json notice{{"title", "t"}, {"content", "<p>Lines restart at <b>02:00</b>.</p>"}};
  c.set(panel::clientNoticesProvider, Notices::data({notice}));
  c.set(actions::windowFocusedProvider, true);
  c.set(state::currentPageLabelProvider, PageLabel::dashboard);

  test::PageHost host(kDialog + QStringLiteral("NoticeBar.qml"), 420, 100);
  ASSERT_TRUE(host.page()) << host.error().toStdString();
  QObject* bar = host.page();
  const auto progress = [bar] { return bar->property("progress").toDouble(); };
  ASSERT_TRUE(spinUntil([&] { return progress() > 0; }, 3000));

  c.set(state::currentPageLabelProvider, PageLabel::proxies);
  // A condition that is never true makes spinUntil a plain wait with the event loop running. The
  // first 50 ms let the stop take effect before the position is read, the next 300 ms would reveal
  // further movement.
  spinUntil([] { return false; }, 50);
  const double stopped = progress();
  spinUntil([] { return false; }, 300);
  EXPECT_EQ(progress(), stopped);

  // The list is new but its first notice is the same, so the text is unchanged and the position
  // must survive.
  c.set(panel::clientNoticesProvider, Notices::data({notice, Json{{"title", "older"}, {"content", "x"}}}));
  c.set(state::currentPageLabelProvider, PageLabel::dashboard);
  ASSERT_TRUE(spinUntil([&] { return progress() > stopped; }, 3000));  // on from where it stopped

  // Read straight after the set, with no wait, so the reset has to happen within the change
  // itself. The line had already passed stopped, so a smaller value can only come from a restart.
  c.set(panel::clientNoticesProvider, Notices::data({Json{{"title", "t"}, {"content", "Another text"}}}));
  EXPECT_LT(progress(), stopped);  // a new text starts from the beginning
  view::ViewContext::instance().detach();
}

// The dialect becomes the suffix of the test's name, where googletest accepts only letters, digits
// and underscores; a new dialect's name has to keep to that.
INSTANTIATE_TEST_SUITE_P(Dialects, CardsScene, ::testing::Values("v2board", "ppanel"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace qor::dashboard

// The support and content pages through the application's real window, against the
// test panel: pages opened through the page directory as the account page and the
// dashboard open them, driven by accessible names and press actions as a screen
// reader drives them.

#include <QtQml/qqmlextensionplugin.h>

#include "actions/ticket_badge.h"
#include "shell/global_state.h"
#include "shell/page_directory.h"
#include "state/cells/settings_cells.h"
#include "support/window_fixture.h"
#include "view/view_context.h"

Q_IMPORT_QML_PLUGIN(Qor_AppPlugin)

namespace qor::test {
namespace {

using actions::openTicketCountProvider;
using actions::ticketUnreadReplyProvider;
using shell::PageId;

QString dialect() { return qEnvironmentVariable("QOR_ROAD_DIALECT", QStringLiteral("v2board")); }
bool ppanel() { return dialect() == QLatin1String("ppanel"); }

bool openPage(WindowFixture& app, PageId id, const QVariantMap& props = {}) {
  QQuickItem* nav = app.waitForItem(QStringLiteral("rootNavigator"));
  return nav && view::ViewContext::instance().open(nav, static_cast<int>(id), props);
}

// Every visible item under `item` whose class name holds `type`, in tree order.
void collect(QQuickItem* item, const char* type, QList<QQuickItem*>& out) {
  if (!item->isVisible()) return;
  if (QByteArray(item->metaObject()->className()).contains(type)) out << item;
  for (auto* c : item->childItems()) collect(c, type, out);
}

// The visible texts of items with that objectName, top to bottom.
QStringList textsNamed(QQuickItem* root, const QString& name) {
  QList<QQuickItem*> all;
  collect(root, "", all);
  QList<QQuickItem*> hits;
  for (auto* i : all)
    if (i->objectName() == name) hits << i;
  std::sort(hits.begin(), hits.end(), [](QQuickItem* a, QQuickItem* b) {
    return a->mapToScene({0, 0}).y() < b->mapToScene({0, 0}).y();
  });
  QStringList out;
  for (auto* i : hits) out << i->property("text").toString();
  return out;
}

class SupportWindow : public ::testing::Test {
 protected:
  WindowFixture app{dialect()};
  void SetUp() override {
    ASSERT_TRUE(app.start());
    app.signIn();
  }
  state::Container& cells() { return app.root().container(); }
};

TEST_F(SupportWindow, ATicketIsClosedCreatedAnsweredRepliedToAndClosedWithTheBadgeFollowing) {
  ASSERT_TRUE(openPage(app, PageId::Tickets));
  ASSERT_TRUE(app.waitForItem(QStringLiteral("ticketsPage")));
  ASSERT_TRUE(app.waitForControl(QStringLiteral("Cannot connect from the office")));
  ASSERT_TRUE(app.waitFor([&] { return cells().read(ticketUnreadReplyProvider); }));
  EXPECT_EQ(cells().read(openTicketCountProvider), 1);

  // Tab goes from a pending ticket's card to its close button.
  QQuickItem* card = app.waitForControl(QStringLiteral("Cannot connect from the office"));
  card->forceActiveFocus(Qt::TabFocusReason);
  ASSERT_TRUE(app.waitFor([&] { return card->hasActiveFocus(); }, 3000));
  QTest::keyClick(app.window(), Qt::Key_Tab);
  ASSERT_TRUE(app.waitFor([&] { return app.window()->activeFocusItem() != card; }, 3000));
  EXPECT_EQ(WindowFixture::accessibleName(app.window()->activeFocusItem()), l10n().closeTicket());

  // The pending ticket's close button, then the confirmation.
  ASSERT_TRUE(WindowFixture::press(app.waitForControl(l10n().closeTicket())));
  ASSERT_TRUE(WindowFixture::press(app.waitForControl(l10n().confirm())));
  // The list comes back from the panel after the close: both facts follow it.
  EXPECT_TRUE(app.waitFor(
      [&] { return cells().read(openTicketCountProvider) == 0 && !cells().read(ticketUnreadReplyProvider); }));

  // The new-ticket form, past the 2 s guard the close took.
  QTest::qWait(2100);
  ASSERT_TRUE(WindowFixture::press(app.waitForControl(QStringLiteral("createTicket"))));
  QQuickItem* subject = app.waitForField(l10n().ticketTitle());
  QQuickItem* content = app.waitForField(l10n().ticketContent());
  ASSERT_TRUE(subject && content) << "no title or content field by name";
  ASSERT_TRUE(app.type(subject, QStringLiteral("Slow at night")));
  ASSERT_TRUE(app.type(content, QStringLiteral("Every evening the lines slow down.")));
  ASSERT_TRUE(WindowFixture::press(app.waitForControl(l10n().create())));
  ASSERT_TRUE(app.waitForControl(QStringLiteral("Slow at night"))) << "the new ticket is not listed";
  ASSERT_TRUE(app.waitFor([&] { return cells().read(openTicketCountProvider) == 1; }));

  // The staff answers the newest ticket (the highest id); the refresh shows the dot and the badge.
  qint64 id = 0;
  for (const auto& t : runTask(panel::ApiService::instance().fetchTickets())) id = std::max(id, t.id);
  ASSERT_GT(id, 0);
  app.panel().control("POST", QStringLiteral("/_control/tickets/%1/reply").arg(id),
                      R"({"message": "We are looking into it."})");
  ASSERT_TRUE(WindowFixture::press(app.waitForControl(QStringLiteral("ticketsRefresh"))));
  ASSERT_TRUE(app.waitFor([&] { return cells().read(ticketUnreadReplyProvider); }));
  ASSERT_TRUE(app.waitForItem(QStringLiteral("unreadDot")));

  // The conversation: a reply by the field and Send, then the close that ends the page.
  ASSERT_TRUE(WindowFixture::press(app.waitForControl(QStringLiteral("Slow at night"))));
  ASSERT_TRUE(app.waitForItem(QStringLiteral("ticketDetailPage")));
  ASSERT_TRUE(app.waitForItem(QStringLiteral("We are looking into it.")));
  QQuickItem* reply = app.waitForField(l10n().inputReplyContent());
  ASSERT_TRUE(reply);
  ASSERT_TRUE(app.type(reply, QStringLiteral("Here is a trace.")));
  ASSERT_TRUE(WindowFixture::press(app.waitForControl(l10n().send())));
  ASSERT_TRUE(app.waitForItem(QStringLiteral("Here is a trace."))) << "the reply is not in the conversation";
  QTest::qWait(2100);
  ASSERT_TRUE(WindowFixture::press(app.waitForControl(QStringLiteral("ticketDetailClose"))));
  ASSERT_TRUE(app.waitFor([&] { return app.find(QStringLiteral("ticketDetailPage")) == nullptr; }))
      << "the page stayed open";
  ASSERT_TRUE(app.waitFor([&] { return cells().read(openTicketCountProvider) == 0; }));
  EXPECT_FALSE(cells().read(ticketUnreadReplyProvider));
}

TEST_F(SupportWindow, TheTrafficChartHasThirtyBarsOfTheSeededLogs) {
  ASSERT_TRUE(openPage(app, PageId::TrafficDetail));
  QQuickItem* chart = app.waitForItem(QStringLiteral("trafficChart"));
  ASSERT_TRUE(chart);
  ASSERT_TRUE(app.waitFor([&] { return chart->property("values").toList().size() == 30; }));
  const QVariantList bars = chart->property("values").toList();
  for (int j = 0; j < 30; ++j)
    EXPECT_EQ(bars[j].toMap().value(QStringLiteral("value")).toDouble(), (30 - j) * 5.0 * 1048576) << j;
  EXPECT_TRUE(
      app.waitForItem(l10n().magnification() + (ppanel() ? QStringLiteral(":1.0x") : QStringLiteral(":1.00x"))));
}

TEST_F(SupportWindow, KnowledgeCategoriesInTwoLanguagesAndARichArticle) {
  // No language chosen: the panel is asked in Simplified Chinese.
  ASSERT_TRUE(openPage(app, PageId::Knowledge));
  QQuickItem* page = app.waitForItem(QStringLiteral("knowledgePage"));
  ASSERT_TRUE(page);
  const QStringList english{u"Getting started"_qs, u"Troubleshooting"_qs, u"Billing"_qs};
  const QStringList chinese{u"故障排除"_qs, u"入门"_qs};
  ASSERT_TRUE(app.waitFor([&] { return !textsNamed(page, QStringLiteral("knowledgeCategory")).isEmpty(); }));
  const QStringList first = textsNamed(page, QStringLiteral("knowledgeCategory"));
  // ppanel has one list for every language.
  EXPECT_EQ(ppanel() ? first.mid(0, 3) : first, ppanel() ? english : chinese);

  cells().update(state::appSettingProvider, [](AppSettingProps p) {
    p.locale = QStringLiteral("en");
    return p;
  });
  ASSERT_TRUE(WindowFixture::press(app.waitForControl(QStringLiteral("knowledgeRefresh"))));
  ASSERT_TRUE(app.waitFor([&] { return textsNamed(page, QStringLiteral("knowledgeCategory")).mid(0, 3) == english; }));
  if (!ppanel()) {
    EXPECT_EQ(textsNamed(page, QStringLiteral("knowledgeCategory")), english);
  }

  // The article: its table and picture through the rich view, its script nowhere.
  ASSERT_TRUE(WindowFixture::press(app.waitForControl(QStringLiteral("Speeds by region"))));
  QQuickItem* body = app.waitForItem(QStringLiteral("articleBody"));
  ASSERT_TRUE(body);
  QList<QQuickItem*> blocks, images;
  ASSERT_TRUE(app.waitFor([&] {
    blocks.clear();
    images.clear();
    collect(body, "RichTextBlock", blocks);
    collect(body, "RichImage", images);
    return !blocks.isEmpty() && !images.isEmpty();
  }));
  QString html;
  for (auto* b : blocks) html += b->property("html").toString();
  EXPECT_TRUE(html.contains(QStringLiteral("<table"))) << html.toStdString();
  EXPECT_TRUE(html.contains(QStringLiteral("Europe")));
  EXPECT_FALSE(html.contains(QStringLiteral("script"), Qt::CaseInsensitive)) << html.toStdString();
  EXPECT_FALSE(html.contains(QStringLiteral("scripted")));
  ASSERT_EQ(images.size(), 1);
  EXPECT_EQ(images[0]->property("src").toString(), app.panel().origin() + QStringLiteral("/oss/pages/route-map.png"));
  // Its link leaves through the application's opener.
  view::ViewContext::instance().links()->record();
  ASSERT_TRUE(WindowFixture::press(app.waitForControl(QStringLiteral("status page"))));
  EXPECT_EQ(view::ViewContext::instance().links()->opened(), QStringList{u"https://status.qor.test/"_qs});
}

TEST_F(SupportWindow, TheMorePageListsTheSeededLinksAndNoticesOpen) {
  view::ViewContext::instance().links()->record();
  ASSERT_TRUE(openPage(app, PageId::More));
  QQuickItem* tile = app.waitForControl(QStringLiteral("Streaming check"));
  ASSERT_TRUE(tile);
  EXPECT_FALSE(app.find(QStringLiteral("Status page"))) << "a link not marked to be shown is listed";
  ASSERT_TRUE(WindowFixture::press(tile));
  EXPECT_EQ(view::ViewContext::instance().links()->opened(),
            QStringList{app.panel().origin() + QStringLiteral("/oss/pages/check.html")});

  ASSERT_TRUE(openPage(app, PageId::Notices));
  QQuickItem* card = app.waitForControl(QStringLiteral("Maintenance tonight"));
  ASSERT_TRUE(card);
  ASSERT_TRUE(WindowFixture::press(card));
  QQuickItem* content = nullptr;
  ASSERT_TRUE(app.waitFor([&] { return (content = app.find(QStringLiteral("noticeContent"))) != nullptr; }));
  QList<QQuickItem*> blocks;
  ASSERT_TRUE(app.waitFor([&] {
    blocks.clear();
    collect(content, "RichTextBlock", blocks);
    return !blocks.isEmpty();
  }));
  EXPECT_TRUE(blocks[0]->property("html").toString().contains(QStringLiteral("02:00")));
}

TEST_F(SupportWindow, TheUserStatisticsAreAskedForOnTheRefreshAfterSignIn) {
  const QString stat = ppanel() ? QStringLiteral("/v1/public/user/getStat") : QStringLiteral("/api/v1/user/getStat");
  // The silent panel refresh the shell starts (as on each start while signed in).
  app.root().global().hooks().startPanelRefresh();
  ASSERT_TRUE(app.waitFor([&] { return !app.panel().requests(stat).empty(); }, 15000)) << "no statistics request";
  ASSERT_TRUE(app.waitFor([&] { return cells().read(actions::unpaidOrderCountProvider) == 1; }));
  EXPECT_EQ(cells().read(openTicketCountProvider), 1);
}

}  // namespace
}  // namespace qor::test

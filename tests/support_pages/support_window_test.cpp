// The support and content pages through the application's real window, against the
// test panel: pages opened through the page directory as the account page and the
// dashboard open them, driven by accessible names and press actions as a screen
// reader drives them.

#include <QtQml/qqmlextensionplugin.h>

#include "actions/ticket_badge.h"
#include "kit/qml/scheme_colors.h"
#include "kit/qml/theme.h"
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

// Each seeded ticket's conversation: the close action before refresh only while it is
// pending, its status chip in the primary container while pending, its priority chip
// in the colour of its level; a pending ticket is answered with Return.
TEST_F(SupportWindow, TheConversationShowsItsTicketInColoursAndSendsWithReturn) {
  using Colour = QColor (kit::SchemeColors::*)() const;
  struct Case {
    const char* subject;
    bool pending;
    Colour status;
    Colour level;
  };
  const Case cases[] = {
      {"Cannot connect from the office", true, &kit::SchemeColors::primaryContainer,
       &kit::SchemeColors::secondaryContainer},
      {"Invoice for November", false, &kit::SchemeColors::surfaceContainer, &kit::SchemeColors::surfaceContainer},
      {"Change of plan", false, &kit::SchemeColors::surfaceContainer, &kit::SchemeColors::errorContainer},
  };
  kit::SchemeColors* colors = kit::Theme::instance()->colors();
  for (const auto& c : cases) {
    qint64 id = 0;
    for (const auto& t : runTask(panel::ApiService::instance().fetchTickets()))
      if (t.subject == QString::fromUtf8(c.subject)) id = t.id;
    ASSERT_GT(id, 0) << c.subject;
    ASSERT_TRUE(openPage(app, PageId::TicketDetail, {{QStringLiteral("ticketId"), id}}));
    QQuickItem* page = app.waitForItem(QStringLiteral("ticketDetailPage"));
    ASSERT_TRUE(page);
    QQuickItem* status = nullptr;
    ASSERT_TRUE(app.waitFor([&] {
      status = WindowFixture::find(page, QStringLiteral("ticketStatusChip"));
      return status && status->isVisible();
    })) << c.subject;
    QQuickItem* level = WindowFixture::find(page, QStringLiteral("ticketLevelChip"));
    ASSERT_TRUE(level);
    EXPECT_EQ(status->property("color").value<QColor>(), (colors->*c.status)()) << c.subject;
    // The other dialect's tickets carry no level: every one reads low.
    const Colour levelColour = ppanel() ? &kit::SchemeColors::surfaceContainer : c.level;
    EXPECT_EQ(level->property("color").value<QColor>(), (colors->*levelColour)()) << c.subject;
    EXPECT_TRUE(WindowFixture::accessibleName(level).startsWith(l10n().priority() + QStringLiteral(":")));
    // The chips show the loaded ticket, so the close action already stands or not.
    QQuickItem* refresh = app.waitForItem(QStringLiteral("ticketDetailRefresh"));
    ASSERT_TRUE(refresh);
    QQuickItem* close = app.find(QStringLiteral("ticketDetailClose"));
    EXPECT_EQ(close != nullptr, c.pending) << c.subject;
    if (c.pending) {
      ASSERT_TRUE(close);
      // The bar lays out the action that has just appeared on its next polish.
      EXPECT_TRUE(app.waitFor([&] {
        return close->mapToScene({0, 0}).x() + close->width() <= refresh->mapToScene({0, 0}).x();
      })) << "close comes first";
      QQuickItem* reply = app.waitForField(l10n().inputReplyContent());
      ASSERT_TRUE(reply);
      ASSERT_TRUE(app.type(reply, QStringLiteral("Sent with Return")));
      QTest::keyClick(app.window(), Qt::Key_Return);
      ASSERT_TRUE(app.waitForItem(QStringLiteral("Sent with Return"))) << "Return did not send the reply";
      EXPECT_TRUE(app.waitFor([&] { return reply->property("text").toString().isEmpty(); }))
          << "the field kept the reply";
    }
    QQuickItem* nav = app.find(QStringLiteral("rootNavigator"));
    ASSERT_TRUE(nav);
    QTest::keyClick(app.window(), Qt::Key_Escape);
    ASSERT_TRUE(app.waitFor([&] { return app.find(QStringLiteral("ticketDetailPage")) == nullptr; }))
        << "the conversation did not close";
  }
}

// On a desktop-wide window every support sheet opens at its own width.
TEST_F(SupportWindow, SupportSheetsOpenAtTheirWidths) {
  app.window()->resize(1280, 800);
  struct Case {
    PageId page;
    QVariantMap props;
    const char* item;
    qreal width;
  };
  const Case cases[] = {
      {PageId::Tickets, {}, "ticketsPage", 450},
      {PageId::TicketDetail, {{QStringLiteral("ticketId"), 1}}, "ticketDetailPage", 450},
      {PageId::TrafficDetail, {}, "trafficDetailPage", 450},
      {PageId::KnowledgeArticle, {{QStringLiteral("articleId"), 1}}, "knowledgeArticlePage", 600},
      {PageId::Notices, {}, "noticesPage", 400},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(openPage(app, c.page, c.props)) << c.item;
    QQuickItem* page = app.waitForItem(QString::fromUtf8(c.item));
    ASSERT_TRUE(page) << c.item;
    EXPECT_TRUE(app.waitFor([&] { return qFuzzyCompare(page->width(), c.width); }, 3000))
        << c.item << " is " << page->width() << " wide";
    QTest::keyClick(app.window(), Qt::Key_Escape);
    ASSERT_TRUE(app.waitFor([&] { return app.find(QString::fromUtf8(c.item)) == nullptr; })) << c.item;
  }
}

// The list's 15 s poll changes its rows in place: the list keeps where it was
// scrolled to and the card that has the focus, even when the polled answer changes
// that card.
TEST_F(SupportWindow, TheTicketPollKeepsTheScrollPositionAndTheFocusedCard) {
  // A short window: the seeded tickets are more than it shows.
  app.window()->resize(420, 360);
  ASSERT_TRUE(openPage(app, PageId::Tickets));
  QQuickItem* list = app.waitForItem(QStringLiteral("ticketList"));
  ASSERT_TRUE(list);
  auto contentY = [&] { return list->property("contentY").toReal(); };
  ASSERT_TRUE(app.waitFor([&] { return list->property("contentHeight").toReal() > list->height() + 60; }))
      << "too few tickets to scroll";
  QQuickItem* card = app.waitForControl(QStringLiteral("Cannot connect from the office"));
  ASSERT_TRUE(card);
  card->forceActiveFocus(Qt::TabFocusReason);
  ASSERT_TRUE(app.waitFor([&] { return card->hasActiveFocus(); }, 3000));
  list->setProperty("contentY", list->property("originY").toReal() + 40);
  app.waitFor([] { return false; }, 300);
  const qreal y = contentY();
  QQuickItem* focused = app.window()->activeFocusItem();

  // The staff answers that ticket; the next poll brings the change.
  qint64 id = 0;
  for (const auto& t : runTask(panel::ApiService::instance().fetchTickets()))
    if (t.subject == QStringLiteral("Cannot connect from the office")) id = t.id;
  ASSERT_GT(id, 0);
  app.panel().control("POST", QStringLiteral("/_control/tickets/%1/reply").arg(id), R"({"message": "Answered."})");
  const auto asked =
      app.panel()
          .requests(ppanel() ? QStringLiteral("/v1/public/ticket/list") : QStringLiteral("/api/v1/user/ticket/fetch"))
          .size();
  ASSERT_TRUE(app.waitFor(
      [&] {
        return app.panel()
                   .requests(ppanel() ? QStringLiteral("/v1/public/ticket/list")
                                      : QStringLiteral("/api/v1/user/ticket/fetch"))
                   .size() > asked;
      },
      20000))
      << "no poll within 20 s";
  // The poll's answer placed.
  app.waitFor([] { return false; }, 1000);
  EXPECT_EQ(app.window()->activeFocusItem(), focused) << "the focus left the card";
  EXPECT_DOUBLE_EQ(contentY(), y) << "the list moved";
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
  QQuickItem* notices = app.waitForItem(QStringLiteral("noticesPage"));
  ASSERT_TRUE(notices);
  // The card's header on the notices page (the dashboard's bar behind names it too).
  QQuickItem* card = nullptr;
  ASSERT_TRUE(app.waitFor([&] {
    return (card = WindowFixture::findWhere(notices, QStringLiteral("Maintenance tonight"), WindowFixture::pressable));
  }));
  ASSERT_TRUE(WindowFixture::press(card));
  QQuickItem* content = nullptr;
  // The expanded card's content: the one shown.
  ASSERT_TRUE(app.waitFor([&] {
    QList<QQuickItem*> shown;
    collect(notices, "", shown);
    for (auto* i : shown)
      if (i->objectName() == QStringLiteral("noticeContent")) content = i;
    return content != nullptr;
  }));
  QList<QQuickItem*> blocks;
  ASSERT_TRUE(app.waitFor([&] {
    blocks.clear();
    collect(content, "RichTextBlock", blocks);
    return !blocks.isEmpty();
  }));
  QString html;
  for (auto* b : blocks) html += b->property("html").toString();
  EXPECT_TRUE(html.contains(QStringLiteral("02:00"))) << html.toStdString();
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

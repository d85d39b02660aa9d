// The shop through the application's real window against the test panel, in both
// panel dialects: the plans tab's filter pages, its chips per row, a sold-out plan,
// and the plan detail's coupon check, previews and Buy reaching the payment page.
// Controls are found by name and pressed through their accessibility action.

#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

#include <functional>

#include "actions/plan_detail.h"
#include "panel/api_service.h"
#include "panel/currency_symbol.h"
#include "shop/plan_detail_model.h"
#include "shop/plans_model.h"
#include "support/window_fixture.h"

Q_IMPORT_QML_PLUGIN(Qor_AppPlugin)

namespace qor::test {
namespace {

std::vector<qint64> idsOf(shop::PlanListModel* list) {
  std::vector<qint64> ids;
  for (int row = 0; row < list->count(); ++row) ids.push_back(list->planAt(row)->id);
  return ids;
}

class ShopWindow : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    app = std::make_unique<WindowFixture>(QString::fromLatin1(GetParam()));
    ASSERT_TRUE(app->start());
    app->window()->resize(1000, 700);
    app->signIn();
    QQuickItem* plans = app->waitForControl(QStringLiteral("sideItem_plans"), 20000);
    ASSERT_TRUE(plans) << "no Plans destination";
    ASSERT_TRUE(WindowFixture::press(plans));
    page = app->waitForItem(QStringLiteral("plansPage"), 20000);
    ASSERT_TRUE(page);
    model = page->findChild<shop::PlansModel*>();
    ASSERT_TRUE(model);
    ASSERT_TRUE(app->waitFor([&] { return !model->loader()->loading() && model->allPlans()->count() > 0; }, 20000))
        << model->errorText().toStdString();
  }
  void TearDown() override { app.reset(); }

  bool ppanel() const { return QLatin1String(GetParam()) == QLatin1String("ppanel"); }
  QQuickItem* card(qint64 planId) { return app->waitForItem(QStringLiteral("planCard_%1").arg(planId)); }
  // Buy on the plan's card, then the plan detail page's model once its options are in.
  shop::PlanDetailModel* openDetail(qint64 planId) {
    QQuickItem* c = card(planId);
    QQuickItem* buy = c ? WindowFixture::find(c, QStringLiteral("buyButton")) : nullptr;
    if (!buy || !app->waitFor([&] { return buy->isEnabled(); }) || !WindowFixture::press(buy)) return nullptr;
    QQuickItem* detailPage = app->waitForItem(QStringLiteral("planDetailPage"), 15000);
    auto* detail = detailPage ? detailPage->findChild<shop::PlanDetailModel*>() : nullptr;
    if (!detail || !app->waitFor([&] { return detail->hasSelection() && !detail->options().empty(); }, 15000))
      return nullptr;
    return detail;
  }
  void typeCoupon(shop::PlanDetailModel* detail, const QString& code) {
    QQuickItem* field = app->waitForField(QStringLiteral("couponField"));
    ASSERT_TRUE(field);
    field->setProperty("text", QString());
    detail->setCouponInput(QString());
    ASSERT_TRUE(app->type(field, code));
    ASSERT_EQ(detail->couponInput(), code);
  }
  void check(shop::PlanDetailModel* detail) {
    QQuickItem* button = app->waitForControl(QStringLiteral("couponCheck"));
    ASSERT_TRUE(button && app->waitFor([&] { return button->isEnabled(); }));
    ASSERT_TRUE(WindowFixture::press(button));
    ASSERT_TRUE(app->waitFor([&] { return detail->checking(); }, 2000) || !detail->couponError().isEmpty() ||
                detail->couponApplied());
    ASSERT_TRUE(app->waitFor([&] { return !detail->checking(); }, 15000));
  }

  // Where the panel is asked for a plan's detail. A ppanel client answers it from the
  // catalogue it kept from the plans tab; that is dropped, so that the panel is asked.
  QString detailPath() const {
    return ppanel() ? QStringLiteral("/v1/public/subscribe/list") : QStringLiteral("/api/v1/user/plan/fetch");
  }
  void askThePanelForDetails() {
    if (ppanel()) panel::ApiService::instance().clearPpanelCaches();
  }
  int detailPagesOpen() {
    int n = 0;
    std::function<void(QQuickItem*)> count = [&](QQuickItem* item) {
      if (item->objectName() == QLatin1String("planDetailPage")) ++n;
      for (auto* c : item->childItems()) count(c);
    };
    count(app->window()->contentItem());
    return n;
  }

  std::unique_ptr<WindowFixture> app;
  QQuickItem* page = nullptr;
  shop::PlansModel* model = nullptr;
};

TEST_P(ShopWindow, BuyPressedTwiceWhileTheDetailLoadsOpensOneDetailAndSendsOneRequest) {
  QQuickItem* starter = card(1);
  ASSERT_TRUE(starter);
  QQuickItem* buy = WindowFixture::find(starter, QStringLiteral("buyButton"));
  ASSERT_TRUE(buy && app->waitFor([&] { return buy->isEnabled(); }));
  askThePanelForDetails();
  app->panel().fault({{"path", toStd(detailPath())}, {"delayMs", 700}});
  app->panel().control("DELETE", QStringLiteral("/_control/requests"));

  ASSERT_TRUE(WindowFixture::press(buy));
  spinUntil([] { return false; }, 100);
  // The card shows its wait and takes no press; neither does its list.
  EXPECT_FALSE(buy->isEnabled());
  QQuickItem* wait = WindowFixture::find(starter, QStringLiteral("buyLoading"));
  EXPECT_TRUE(wait && wait->isVisible());
  WindowFixture::press(buy);
  const auto ids = idsOf(model->allPlans());
  model->allPlans()->buy(int(std::find(ids.begin(), ids.end(), 1) - ids.begin()));

  ASSERT_TRUE(app->waitForItem(QStringLiteral("planDetailPage"), 15000));
  spinUntil([] { return false; }, 900);
  EXPECT_EQ(detailPagesOpen(), 1);
  EXPECT_EQ(app->panel().requests(detailPath()).size(), 1u);
  // The plan is out of the loading set again: its Buy is usable.
  EXPECT_TRUE(app->root().container().read(actions::planDetailLoadingProvider).empty());
  EXPECT_TRUE(buy->isEnabled());
}

TEST_P(ShopWindow, APlanDetailAnsweredWithAnEndedSessionLandsOnSignIn) {
  QQuickItem* starter = card(1);
  QQuickItem* buy = starter ? WindowFixture::find(starter, QStringLiteral("buyButton")) : nullptr;
  ASSERT_TRUE(buy && app->waitFor([&] { return buy->isEnabled(); }));
  askThePanelForDetails();
  // Only the detail meets the ended session, as each dialect tells it.
  if (ppanel())
    app->panel().fault({{"path", toStd(detailPath())},
                        {"times", 1},
                        {"status", 200},
                        {"body", R"({"code":40005,"msg":"Invalid access"})"}});
  else
    app->panel().fault({{"path", toStd(detailPath())},
                        {"times", 1},
                        {"status", 403},
                        {"body", R"({"message":"未登录或登陆已过期"})"}});
  ASSERT_TRUE(WindowFixture::press(buy));
  ASSERT_TRUE(app->waitForRoute(QStringLiteral("/login"), 20000));
  EXPECT_EQ(detailPagesOpen(), 0);
  EXPECT_FALSE(panel::ApiService::instance().token().has_value());
}

TEST_P(ShopWindow, FilterPagesListThePlansTheirPricesSell) {
  // v2board: 1 Starter and 2 Pro are periodic, 3 Lifetime one-time, 4 sold out
  // monthly; ppanel: every shown row sells periods (6 Free a month at 0), none once.
  if (ppanel()) {
    EXPECT_EQ(idsOf(model->allPlans()), (std::vector<qint64>{2, 1, 6, 3, 4}));
    EXPECT_EQ(idsOf(model->periodicPlans()), (std::vector<qint64>{2, 1, 6, 3, 4}));
    EXPECT_TRUE(idsOf(model->onetimePlans()).empty());
  } else {
    EXPECT_EQ(idsOf(model->allPlans()), (std::vector<qint64>{1, 2, 3, 4}));
    EXPECT_EQ(idsOf(model->periodicPlans()), (std::vector<qint64>{1, 2, 4}));
    EXPECT_EQ(idsOf(model->onetimePlans()), (std::vector<qint64>{3}));
  }
  // The filter tabs move the pager to their page.
  QQuickItem* pager = app->waitForItem(QStringLiteral("planPager"));
  ASSERT_TRUE(pager);
  QQuickItem* oneTime = app->waitForControl(l10n().oneTimePrice());
  ASSERT_TRUE(WindowFixture::press(oneTime));
  EXPECT_TRUE(app->waitFor([&] { return pager->property("currentIndex").toInt() == 2; }, 3000));
}

TEST_P(ShopWindow, ChipsStandFourARowFromAnInnerWidthOf280AndSoldOutCannotBeBought) {
  struct Width {
    int window;
    int perRow;
  };
  // Two grid columns at both widths: the narrower window's cards are under 280 inside.
  for (const Width w : {Width{1000, 4}, Width{720, 3}}) {
    SCOPED_TRACE(w.window);
    app->window()->resize(w.window, 700);
    QQuickItem* starter = nullptr;
    ASSERT_TRUE(app->waitFor(
        [&] {
          starter = card(1);
          return starter && starter->property("perRow").toInt() == w.perRow;
        },
        5000))
        << (starter ? starter->property("innerWidth").toDouble() : -1);
    QQuickItem* chips = WindowFixture::find(starter, QStringLiteral("periodChips"));
    ASSERT_TRUE(chips);
    EXPECT_EQ(chips->property("columns").toInt(), w.perRow);
    EXPECT_EQ(starter->property("innerWidth").toDouble() >= 280, w.perRow == 4);
  }
  QQuickItem* soldOut = card(4);
  ASSERT_TRUE(soldOut);
  QQuickItem* buy = WindowFixture::find(soldOut, QStringLiteral("buyButton"));
  ASSERT_TRUE(buy);
  EXPECT_FALSE(buy->isEnabled());
  QQuickItem* badge = WindowFixture::find(soldOut, QStringLiteral("stockBadge"));
  ASSERT_TRUE(badge);
  EXPECT_EQ(WindowFixture::accessibleName(badge), l10n().planSoldOut());
}

TEST_P(ShopWindow, ACouponIsRefusedThenAppliedAndBuyReachesThePaymentPage) {
  // The card's second period chosen: the detail opens on it.
  const auto& cardOptions = model->optionsOf(1);
  ASSERT_GE(cardOptions.size(), 2u);
  QQuickItem* starter = card(1);
  QQuickItem* chip = starter ? WindowFixture::find(starter, QStringLiteral("periodChip_1")) : nullptr;
  ASSERT_TRUE(chip && WindowFixture::press(chip));
  // Plan 2 is the one FLAT500 is limited to; SAVE10 takes 10 % off any plan.
  shop::PlanDetailModel* detail = openDetail(1);
  ASSERT_TRUE(detail);
  // A ppanel plan's tiers carry their own keys: the one of the same months is taken.
  EXPECT_EQ(detail->selected()->months, cardOptions[1].months);
  if (!ppanel()) {
    EXPECT_EQ(detail->selected()->type, cardOptions[1].periodKey);
  }
  typeCoupon(detail, QStringLiteral("FLAT500"));
  check(detail);
  EXPECT_EQ(detail->couponError(), l10n().checkCouponFailed());
  EXPECT_FALSE(detail->couponApplied());

  typeCoupon(detail, QStringLiteral("SAVE10"));
  check(detail);
  ASSERT_TRUE(detail->couponApplied());
  EXPECT_TRUE(detail->couponError().isEmpty());
  EXPECT_EQ(detail->couponDescription(), QStringLiteral("9折"));
  ASSERT_TRUE(app->waitFor([&] { return !detail->inPreviewMode() || detail->cards().size() > 0; }));

  // The first card's period, bought with the coupon.
  const auto options = detail->options();
  ASSERT_GE(options.size(), 2u);
  QQuickItem* first = app->waitForControl(QStringLiteral("priceCard_0"));
  ASSERT_TRUE(first);
  ASSERT_TRUE(WindowFixture::press(first));
  ASSERT_TRUE(app->waitFor([&] { return detail->selected() && detail->selected()->type == options[0].type; }));
  const QString summaryTotal = detail->summaryRows().back().toMap().value(QStringLiteral("value")).toString();

  QSignalSpy payment(detail, &shop::PlanDetailModel::openPayment);
  QQuickItem* buyNow = app->waitForControl(QStringLiteral("buyNow"));
  ASSERT_TRUE(buyNow);
  ASSERT_TRUE(WindowFixture::press(buyNow));
  ASSERT_TRUE(app->waitFor([&] { return payment.count() == 1; }, 15000));
  const QVariantMap props = payment.at(0).at(0).toMap();
  EXPECT_EQ(props.value(QStringLiteral("planId")).toLongLong(), 1);
  EXPECT_EQ(props.value(QStringLiteral("period")).toString(), options[0].type);
  EXPECT_EQ(props.value(QStringLiteral("couponCode")).toString(), QStringLiteral("SAVE10"));
  EXPECT_EQ(panel::formatPrice(props.value(QStringLiteral("finalPrice")).toLongLong()), summaryTotal);
  // The payment page is shown (its placeholder until it lands).
  EXPECT_TRUE(app->waitForItem(QStringLiteral("paymentPage"), 10000));

  if (ppanel()) {
    // The order is made on the payment page with the chosen method.
    EXPECT_TRUE(props.value(QStringLiteral("orderNo")).toString().isEmpty());
    ASSERT_TRUE(options[0].ppanelQuantity);
    EXPECT_EQ(props.value(QStringLiteral("ppanelQuantity")).toLongLong(), *options[0].ppanelQuantity);
  } else {
    const Json saves = app->panel().requests(QStringLiteral("/api/v1/user/order/save"));
    ASSERT_EQ(saves.size(), 1u);
    const QString body = QString::fromStdString(saves[0]["body"].get<std::string>());
    EXPECT_TRUE(body.contains(QStringLiteral("plan_id=1"))) << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral("period=") + options[0].type)) << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral("coupon_code=SAVE10"))) << body.toStdString();
    EXPECT_FALSE(props.value(QStringLiteral("orderNo")).toString().isEmpty());
  }
}

INSTANTIATE_TEST_SUITE_P(Dialects, ShopWindow, ::testing::Values("v2board", "ppanel"));

// ppanel only: the tiers' previews load together, and one that fails leaves that
// tier at the panel's own prices while the others show theirs.
TEST(ShopPreviews, AFailedPreviewLeavesTheOtherTiersShown) {
  WindowFixture app{QStringLiteral("ppanel")};
  ASSERT_TRUE(app.start());
  app.window()->resize(1000, 700);
  app.signIn();
  QQuickItem* plans = app.waitForControl(QStringLiteral("sideItem_plans"), 20000);
  ASSERT_TRUE(plans && WindowFixture::press(plans));
  QQuickItem* starter = app.waitForItem(QStringLiteral("planCard_1"), 20000);
  ASSERT_TRUE(starter);
  // A refusal, not a transient failure the client would send again.
  app.panel().fault({{"method", "POST"},
                     {"path", "/v1/public/order/pre"},
                     {"times", 1},
                     {"status", 200},
                     {"body", R"({"code":61001,"msg":"订阅不存在"})"}});
  QQuickItem* buy = WindowFixture::find(starter, QStringLiteral("buyButton"));
  ASSERT_TRUE(buy && app.waitFor([&] { return buy->isEnabled(); }) && WindowFixture::press(buy));
  QQuickItem* detailPage = app.waitForItem(QStringLiteral("planDetailPage"), 15000);
  ASSERT_TRUE(detailPage);
  auto* detail = detailPage->findChild<shop::PlanDetailModel*>();
  ASSERT_TRUE(detail);
  ASSERT_TRUE(detail->inPreviewMode());
  ASSERT_TRUE(app.waitFor(
      [&] {
        const auto o = detail->options();
        return o.size() >= 3 &&
               std::none_of(o.begin(), o.end(), [](const shop::PriceOption& x) { return x.isPreLoading; }) &&
               app.panel().requests(QStringLiteral("/v1/public/order/pre")).size() >= 3;
      },
      15000));
  // The preview carries the default method's fee, so a previewed tier's price is
  // not the panel's tier price.
  const auto opened = app.root().container().read(actions::openedPlanDetailProvider);
  ASSERT_TRUE(opened && opened->id == 1 && opened->billingOptions);
  const auto& tiers = *opened->billingOptions;
  int own = 0, previewed = 0;
  for (const auto& o : detail->options()) {
    if (!o.ppanelQuantity) continue;
    const auto t = std::find_if(tiers.begin(), tiers.end(),
                                [&](const PlanBillingOption& b) { return b.quantity == *o.ppanelQuantity; });
    ASSERT_NE(t, tiers.end());
    (o.price == t->price ? own : previewed) += 1;
  }
  EXPECT_EQ(own, 1);
  EXPECT_EQ(previewed, int(tiers.size()) - 1);
  EXPECT_EQ(detail->cards().size(), detail->options().size());
}

}  // namespace
}  // namespace qor::test

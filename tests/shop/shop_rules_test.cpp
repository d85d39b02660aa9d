// The shop's rules without a window: plan descriptions, the tab's periods, filters,
// badges and chips, and on the plan detail the price options of both panel kinds,
// coupons, the kept selection, the price cards and the payment summary.

#include <gtest/gtest.h>

#include "l10n/app_localizations.h"
#include "panel/currency_symbol.h"
#include "shop/plan_content.h"
#include "shop/shop_rules.h"

namespace qor::shop {
namespace {

// Gives each test below a fresh start from known text and currency settings. The expected strings,
// such as "Monthly" and "¥120.00", are literals, so they hold only while both settings are the
// ones set here.
class ShopRules : public ::testing::Test {
 protected:
  // GoogleTest runs this before each test of the fixture. The language and the currency symbol are
  // state outside the fixture object, so a new fixture alone would not undo what an earlier test
  // left in them.
  void SetUp() override {
    AppLocalizations::load(u"en");
    panel::CurrencySymbolState::resetForTests();
  }
};

// --- Plan descriptions ----------------------------------------------------------

struct ContentCase {
  const char* name;
  const char* content;
  PlanContent::Kind kind;
  QStringList lines;        // features
  // nullptr means no description at all, which the check keeps apart from an empty one. A blank
  // description in the JSON is expected to count as none.
  const char* description;  // features; nullptr for none
  // Stays "" for the features kind. Where the text is neither a feature list nor an object with a
  // usable description, the input comes back with its outer spaces: " 42 " stays " 42 ", while the
  // description " Text " is trimmed to "Text". Input of spaces only gives "".
  const char* html;         // rich text
};

TEST_F(ShopRules, PlanContentTakesTheKindItsTextHolds) {
  using K = PlanContent::Kind;
  // The feature list covers the fallbacks in one row: a blank "feature" gives way to "label", a
  // bare string or number in the array is dropped, and a numeric label is turned into text, so
  // five entries leave "Fast", "Label" and "7". An empty array still counts as features, but an
  // empty "features" array beside a description gives Html with the description as its text.
  const ContentCase cases[] = {
      {"spaces only", "   ", K::Html, {}, nullptr, ""},
      {"a feature list",
       R"([{"feature":"Fast"},{"feature":" ","label":"Label"},"skipped",3,{"label":7}])",
       K::Features,
       {"Fast", "Label", "7"},
       nullptr,
       ""},
      {"an empty list", "[]", K::Features, {}, nullptr, ""},
      {"features and a description",
       R"({"description":"  Best  ","features":[{"feature":"A"}]})",
       K::Features,
       {"A"},
       "Best",
       ""},
      {"a blank description", R"({"description":"  ","features":[{"feature":"A"}]})", K::Features, {"A"}, nullptr, ""},
      {"a description without features", R"({"description":" Text ","features":[]})", K::Html, {}, nullptr, "Text"},
      {"a numeric description", R"({"description":12.5})", K::Html, {}, nullptr, "12.5"},
      {"an object with neither", R"( {"x":1} )", K::Html, {}, nullptr, R"( {"x":1} )"},
      {"a JSON string", R"( "text" )", K::Html, {}, nullptr, R"( "text" )"},
      {"a number", " 42 ", K::Html, {}, nullptr, " 42 "},
      {"HTML", " <p>Fast lines</p> ", K::Html, {}, nullptr, " <p>Fast lines</p> "},
      {"broken JSON", "[{", K::Html, {}, nullptr, "[{"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PlanContent p = PlanContent::from(QString::fromUtf8(c.content));
    EXPECT_EQ(p.kind, c.kind);
    EXPECT_EQ(p.featureLines(), c.lines);
    // The nullptr has to become std::nullopt here. Passed through fromUtf8 it would make an
    // optional holding a null string, which does not equal an empty optional.
    EXPECT_EQ(p.description, c.description ? std::optional<QString>(QString::fromUtf8(c.description)) : std::nullopt);
    EXPECT_EQ(p.html, QString::fromUtf8(c.html));
  }
}

// --- The plans tab ------------------------------------------------------------------

Plan planWith(std::initializer_list<std::pair<std::optional<qint64> Plan::*, qint64>> prices,
              std::optional<qint64> capacity = {}) {
  Plan p;
  p.id = 7;
  p.name = QStringLiteral("P");
  // Each pair names a price field through a pointer to member, so a test sets just the prices it
  // is about. The others stay unset, which is not the same as 0: an unset price gives no option, a
  // 0 does.
  for (const auto& [field, price] : prices) p.*field = price;
  p.capacityLimit = capacity;
  return p;
}

TEST_F(ShopRules, PeriodsAreListedInOrderAndPlansUnderTheirFilters) {
  // The prices are given out of order on purpose for the check: the order month, year, one-time in
  // the result must come from planPriceOptions, not from the order they were set in.
  const Plan both = planWith(
      {{&Plan::onetimePrice, 30000}, {&Plan::yearPrice, 9600}, {&Plan::monthPrice, 0}, {&Plan::resetPrice, 500}});
  const auto options = planPriceOptions(both);
  ASSERT_EQ(options.size(), 3u);  // a price of 0 sells; the reset price never does
  EXPECT_EQ(options[0], (PlanPriceOption{QStringLiteral("month"), 0, 1, QStringLiteral("month_price")}));
  EXPECT_EQ(options[1], (PlanPriceOption{QStringLiteral("year"), 9600, 12, QStringLiteral("year_price")}));
  EXPECT_EQ(options[2], (PlanPriceOption{QStringLiteral("oneTime"), 30000, 0, QStringLiteral("onetime_price")}));

  struct Case {
    const char* name;
    Plan plan;
    bool periodic, onetime;
  };
  // Only the one-time price puts a plan under the onetime filter, and a plan with both kinds shows
  // under both. A plan without prices is still listed under all, so it does not vanish from the
  // tab.
  const Case cases[] = {{"one-time only", planWith({{&Plan::onetimePrice, 1}}), false, true},
                        {"both kinds", both, true, true},
                        {"three years only", planWith({{&Plan::threeYearPrice, 1}}), true, false},
                        {"no prices", planWith({}), false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(listedUnder(c.plan, PlanFilter::all));
    EXPECT_EQ(listedUnder(c.plan, PlanFilter::periodic), c.periodic);
    EXPECT_EQ(listedUnder(c.plan, PlanFilter::onetime), c.onetime);
  }
}

TEST_F(ShopRules, BuyNeedsStockAndAnOptionAndAnIndexBeyondTheOptionsTakesTheLast) {
  const Plan two = planWith({{&Plan::monthPrice, 1000}, {&Plan::yearPrice, 9600}});
  const auto options = planPriceOptions(two);
  // There are two options, so index 5 is brought back to the last one and -1 to the first. A stale
  // index therefore still gives an option, and the result is empty only when the list is, as the
  // plan without prices shows below.
  EXPECT_EQ(selectedPlanOption(options, 5)->periodKey, QStringLiteral("year_price"));
  EXPECT_EQ(selectedPlanOption(options, -1)->periodKey, QStringLiteral("month_price"));
  EXPECT_TRUE(canBuy(two, options, 0));
  // A capacity of 0 is sold out and blocks buying even though the month option exists. The plans
  // without a capacity above and below show that no limit is not the same as none left.
  const Plan soldOut = planWith({{&Plan::monthPrice, 1000}}, 0);
  EXPECT_FALSE(canBuy(soldOut, planPriceOptions(soldOut), 0));
  const Plan none = planWith({});
  EXPECT_FALSE(selectedPlanOption(planPriceOptions(none), 0));
  EXPECT_FALSE(canBuy(none, planPriceOptions(none), 0));
}

TEST_F(ShopRules, StockBadgeFollowsTheCapacity) {
  struct Case {
    std::optional<qint64> capacity;
    StockBadge badge;
  };
  // Only a positive capacity shows its count. Exactly 0 is sold out, while a negative number reads
  // like no limit at all, so a test for "not above zero" would wrongly sell out the -1 case.
  const Case cases[] = {{std::nullopt, {QStringLiteral("planStockAvailable"), std::nullopt, StockTone::available}},
                        {0, {QStringLiteral("planSoldOut"), std::nullopt, StockTone::soldOut}},
                        {5, {QStringLiteral("planStockRemaining"), 5, StockTone::available}},
                        {-1, {QStringLiteral("planStockAvailable"), std::nullopt, StockTone::available}}};
  // The -99 appears only in the failure message. No row uses it as a capacity, so an unset
  // capacity can be told from the real -1.
  for (const auto& c : cases) EXPECT_EQ(stockBadge(c.capacity), c.badge) << c.capacity.value_or(-99);
}

TEST_F(ShopRules, ChipsGridAndFilterBarFollowTheWidths) {
  // The switch to four chips happens at exactly 280. The width left after the gaps of 8 is shared
  // evenly: four chips in 280 have three gaps, so (280 - 24) / 4 = 64 each.
  EXPECT_EQ(chipsPerRow(279.9), 3);
  EXPECT_EQ(chipsPerRow(280), 4);
  EXPECT_DOUBLE_EQ(chipWidth(280, 4), (280 - 3 * 8) / 4.0);
  EXPECT_DOUBLE_EQ(chipWidth(200, 3), (200 - 2 * 8) / 3.0);
  // The limit of 600 belongs to the narrow layout: at 600 the plans are not in a grid and the
  // filter bar takes the full width, and from 601 there is a grid and a bar of 400.
  EXPECT_FALSE(plansInGrid(600));
  EXPECT_TRUE(plansInGrid(601));
  EXPECT_DOUBLE_EQ(filterBarWidth(600), 600);
  EXPECT_DOUBLE_EQ(filterBarWidth(601), 400);
  // The pager position is a fraction, so a tiny offset must not count as being on another page:
  // 0.005 away from the periodic page is ignored, while 0.02 away asks for a switch.
  EXPECT_FALSE(filterSwitchNeeded(1.005, PlanFilter::periodic));
  EXPECT_TRUE(filterSwitchNeeded(1.02, PlanFilter::periodic));
  EXPECT_TRUE(filterSwitchNeeded(0, PlanFilter::onetime));
}

TEST_F(ShopRules, AFilterTabIsChosenByHowNearThePagerStandsToItsPage) {
  struct Case {
    double page;
    int tab;
    double progress;
  };
  // The progress is 1 minus the distance between pager and tab, not going below 0. Page 1.25 is
  // 0.25 from tab 1 and gives 0.75; page 2.9 is 1.9 from it and gives 0, not -0.9. A pager pulled
  // before the first page, at -0.5, still gives tab 0 a progress of 0.5.
  const Case cases[] = {{1, 1, 1}, {1.25, 1, 0.75}, {0.75, 1, 0.75}, {1.5, 2, 0.5},
                        {0, 2, 0}, {2.9, 1, 0},     {-0.5, 0, 0.5},  {2, 2, 1}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(filterTabProgress(c.page, c.tab), c.progress) << c.page << " " << c.tab;
}

// --- Coupons ---------------------------------------------------------------------

TEST_F(ShopRules, CouponsDiscountAndDescribeThemselves) {
  struct Case {
    const char* json;
    qint64 price;
    qint64 discounted;
    const char* description;
  };
  // Type 2 takes off a percentage: 15% off 999 leaves 849.15, kept as 849. Its text names the part
  // still paid, in tenths, so 15% off reads 8.5折 and 20% off reads 8折 without a decimal. Type 1
  // takes off a fixed amount and stops at 0, though its text keeps the full value. Numbers sent as
  // strings are accepted, true counts as type 1, and 500.9 is cut to 500. An unknown or absent
  // type leaves the price alone and has no text.
  const Case cases[] = {
      {R"({"type":2,"value":15})", 999, 849, "8.5折"},
      {R"({"type":2,"value":100})", 999, 0, "0折"},
      {R"({"type":2,"value":20})", 1000, 800, "8折"},
      {R"({"type":"2","value":"10"})", 2700, 2430, "9折"},
      {R"({"type":1,"value":5000})", 3000, 0, "-¥50.00"},
      {R"({"type":1,"value":500})", 2000, 1500, "-¥5.00"},
      {R"({"type":true,"value":500.9})", 2000, 1500, "-¥5.00"},
      {R"({"type":3,"value":50})", 2000, 2000, ""},
      {R"({})", 2000, 2000, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const Coupon coupon = Coupon::fromJson(Json::parse(c.json));
    EXPECT_EQ(coupon.calculateDiscountedPrice(c.price), c.discounted);
    EXPECT_EQ(coupon.discountDescription(QStringLiteral("¥")), QString::fromUtf8(c.description));
  }
  // The code is sent as a number here and must come out as text, since the purchase request
  // carries it as a string.
  const Coupon named = Coupon::fromJson(Json::parse(R"({"code":12,"name":"Ten off","id":3,"limit_use":1})"));
  EXPECT_EQ(named.code, QStringLiteral("12"));
  EXPECT_EQ(named.name, QStringLiteral("Ten off"));
}

// --- Price options ---------------------------------------------------------------------

PlanDetail detailWith(std::initializer_list<std::pair<std::optional<qint64> PlanDetail::*, qint64>> prices) {
  PlanDetail d;
  // The id matters to the reset tests: a subscription counts as being on this plan only when its
  // plan id is also 2.
  d.id = 2;
  d.name = QStringLiteral("Pro");
  for (const auto& [field, price] : prices) d.*field = price;
  return d;
}

PlanBillingOption tier(qint64 quantity, qint64 price, std::optional<qint64> list, const char* unit = "Month") {
  PlanBillingOption o;
  o.quantity = quantity;
  o.unitTime = QString::fromLatin1(unit);
  o.price = price;
  o.listPrice = list;
  // The months are set to the quantity whatever the unit is, so the unit affects only the label in
  // these tests.
  o.months = quantity;
  // The quantity is part of the type, as in "ppanel_q_3". The selection is matched by this type
  // and the purchase request can read the quantity back from it, so both depend on this format.
  o.type = QStringLiteral("ppanel_q_%1").arg(quantity);
  // Without a list price the percentage stays unset. The check is also needed because *list on an
  // empty optional is undefined.
  if (list) o.tierDiscountOffPercent = PpanelAdapters::tierDiscountOffPercentFromPrices(*list, price);
  return o;
}

std::vector<PriceOption> optionsOf(const PlanDetail& d, std::optional<SubscribeInfo> info = SubscribeInfo::empty(),
                                   std::map<qint64, panel::PpanelOrderPre> previews = {},
                                   std::set<qint64> loading = {}) {
  // detailOptions gets pointers to the by-value parameters, which live until this function
  // returns; the options come back as a vector by value. The maps are keyed by tier quantity. An
  // info of std::nullopt means the subscription is not known yet, while the default empty() is a
  // known record.
  return detailOptions({&d, &info, &previews, &loading});
}

TEST_F(ShopRules, PeriodPricesGiveOptionsWithListPricesFromTheUnitPrice) {
  // As on the plans tab, a price of 0 still gives an option, shown as ¥0.00. No unit price is set
  // yet, so there is nothing to work out a list price from.
  PlanDetail d = detailWith({{&PlanDetail::monthPrice, 0}, {&PlanDetail::yearPrice, 12000}});
  auto options = optionsOf(d);
  ASSERT_EQ(options.size(), 2u);
  EXPECT_EQ(options[0].period, QStringLiteral("Monthly"));
  EXPECT_EQ(panel::formatPrice(options[0].price), QStringLiteral("¥0.00"));
  EXPECT_EQ(options[1].period, QStringLiteral("Yearly"));
  EXPECT_EQ(panel::formatPrice(options[1].price), QStringLiteral("¥120.00"));
  EXPECT_FALSE(options[1].tierListPrice);

  d = detailWith({{&PlanDetail::quarterPrice, 2700}, {&PlanDetail::onetimePrice, 5000}});
  // The list price is the unit price times the months of the period: 3 × 1000 = 3000 for the
  // quarter. Selling it at 2700 is 300 less, hence the 10 percent.
  d.unitPrice = 1000;
  options = optionsOf(d);
  ASSERT_EQ(options.size(), 2u);
  EXPECT_EQ(options[0].tierListPrice, 3000);
  EXPECT_EQ(options[0].tierDiscountOffPercent, 10.0);
  EXPECT_EQ(tierBadgePercent(*options[0].tierDiscountOffPercent), QStringLiteral("10"));
  EXPECT_FALSE(options[1].tierListPrice);  // one-time prices have no list price
  const PriceCardFace face = priceCardFace(options[0], std::nullopt, std::nullopt, std::nullopt);
  EXPECT_TRUE(face.listDiscounted);
  EXPECT_EQ(face.struckPrice, 3000);
  EXPECT_EQ(face.badgePercent, 10.0);

  // A unit price of 0 must count as none. Otherwise the quarter would get a list price of 0 and a
  // percentage worked out against it.
  d.unitPrice = 0;
  for (const auto& o : optionsOf(d)) EXPECT_FALSE(o.tierListPrice || o.tierDiscountOffPercent) << o.type.toStdString();
  // A whole percentage is shown without decimals, as "10" above, and any fraction gets two places.
  EXPECT_EQ(tierBadgePercent(12.5), QStringLiteral("12.50"));
}

TEST_F(ShopRules, TiersTakeTheirPreviewsAndAFailedPreviewLeavesThePanelsPrices) {
  PlanDetail d = detailWith({});
  // The three units cover the labels: "Month" and "season" are turned into Monthly and Quarterly,
  // and a unit that is not recognised, "Fortnight", is shown as it came.
  d.billingOptions =
      std::vector{tier(1, 1000, std::nullopt), tier(3, 2700, 3000, "season"), tier(12, 9600, 12000, "Fortnight")};
  panel::PpanelOrderPre pre;
  pre.price = 1200;
  pre.amount = 900;
  // Only quantity 1 has a preview, and it replaces the tier's own 1000: the amount 900 becomes the
  // price, 1200 the list price, and 300 off 1200 is 25 percent. Quantity 12 is marked as loading,
  // and quantity 3 has neither.
  const auto options = optionsOf(d, SubscribeInfo::empty(), {{1, pre}}, {12});
  ASSERT_EQ(options.size(), 3u);
  EXPECT_EQ(options[0].period, QStringLiteral("1 / Monthly"));
  EXPECT_EQ(options[0].price, 900);
  EXPECT_EQ(options[0].tierListPrice, 1200);
  EXPECT_EQ(options[0].tierDiscountOffPercent, 25.0);
  // No preview: the panel's own tier prices.
  EXPECT_EQ(options[1].period, QStringLiteral("3 / Quarterly"));
  EXPECT_EQ(options[1].price, 2700);
  EXPECT_EQ(options[1].tierListPrice, 3000);
  EXPECT_EQ(options[1].ppanelQuantity, 3);
  EXPECT_EQ(options[2].period, QStringLiteral("12 / Fortnight"));
  EXPECT_TRUE(options[2].isPreLoading);
  EXPECT_FALSE(options[1].isPreLoading);
}

SubscribeInfo subscription(qint64 planId, qint64 usedBytes, qint64 quotaBytes) {
  SubscribeInfo s = SubscribeInfo::empty();
  s.plan.id = planId;
  // Far enough ahead that the subscription counts as running when the tests are run. The time is
  // in seconds since 1970.
  s.expiredAt = 4102444800;  // 2100
  s.d = usedBytes;
  s.transferEnable = quotaBytes;
  return s;
}

TEST_F(ShopRules, TheResetOptionWaitsForTheSubscriptionAndNeedsLowTrafficOnThisPlan) {
  const qint64 gb = 1LL << 30;
  PlanDetail d = detailWith({{&PlanDetail::monthPrice, 1000}, {&PlanDetail::resetPrice, 500}});
  struct Case {
    const char* name;
    std::optional<SubscribeInfo> info;
    bool shown;
    bool loading;
  };
  // Both variants start from the record that would show the option and change only the end date,
  // so a missing reset option can be due to nothing else. An end date of 0 does not count as
  // unlimited here: it hides the option too.
  SubscribeInfo expired = subscription(2, 95 * gb, 100 * gb);
  expired.expiredAt = 1000;
  SubscribeInfo noEnd = subscription(2, 95 * gb, 100 * gb);
  noEnd.expiredAt = 0;
  const Case cases[] = {{"not known yet", std::nullopt, true, true},
                        {"low on this plan", subscription(2, 95 * gb, 100 * gb), true, false},
                        {"plenty left", subscription(2, 10 * gb, 100 * gb), false, false},
                        {"another plan", subscription(3, 95 * gb, 100 * gb), false, false},
                        {"expired", expired, false, false},
                        {"no end date", noEnd, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto options = optionsOf(d, c.info);
    // The reset option, when there is one, comes last. The month price is set, so the list is not
    // empty and back() may be called in each case.
    const bool shown = options.back().type == kResetPeriod;
    EXPECT_EQ(shown, c.shown);
    if (shown) {
      EXPECT_EQ(options.back().isLoading, c.loading);
      EXPECT_EQ(options.back().price, 500);
      EXPECT_EQ(options.back().period, QStringLiteral("Reset-traffic"));
    }
  }
  d.resetPrice = 0;  // shown while checking, gone once the record says it is not for sale
  EXPECT_EQ(optionsOf(d, std::nullopt).back().type, kResetPeriod);
  EXPECT_NE(optionsOf(d, subscription(2, 95 * gb, 100 * gb)).back().type, kResetPeriod);
}

// --- The selection ----------------------------------------------------------------

TEST_F(ShopRules, TheDefaultIsTheOpenedPeriodElseItsMonthsElseTheFirstAndIsTakenOnce) {
  const PlanDetail d = detailWith({{&PlanDetail::monthPrice, 1000},
                                   {&PlanDetail::quarterPrice, 2700},
                                   {&PlanDetail::halfYearPrice, 5000},
                                   {&PlanDetail::yearPrice, 9600}});
  const auto options = optionsOf(d);
  struct Case {
    std::optional<QString> type;
    std::optional<qint64> months;
    const char* expected;
  };
  // The opened type wins over the months: half_year_price is taken although the months say 1. A
  // type that is not in the list falls back to the months, so ppanel_q_6 with 6 finds the half
  // year. When neither matches, as with 7 months, the first option is taken.
  const Case cases[] = {{QStringLiteral("half_year_price"), 1, "half_year_price"},
                        {QStringLiteral("ppanel_q_6"), 6, "half_year_price"},
                        {std::nullopt, std::nullopt, "month_price"},
                        {QStringLiteral("nothing"), 7, "month_price"}};
  for (const auto& c : cases) {
    // Passed by reference and set by the first call. The caller has to keep it between calls,
    // since it is what tells a selection not yet made from one that was cleared.
    bool applied = false;
    const auto chosen = syncSelection(options, std::nullopt, applied, c.type, c.months);
    EXPECT_EQ(chosen->type, QString::fromLatin1(c.expected));
    EXPECT_TRUE(applied);
    // Once applied, an empty selection stays empty.
    EXPECT_FALSE(syncSelection(options, std::nullopt, applied, c.type, c.months));
  }
}

TEST_F(ShopRules, TheSelectionFollowsTheOptionList) {
  const qint64 gb = 1LL << 30;
  PlanDetail d =
      detailWith({{&PlanDetail::monthPrice, 1000}, {&PlanDetail::yearPrice, 9600}, {&PlanDetail::resetPrice, 500}});
  const auto eligible = optionsOf(d, subscription(2, 95 * gb, 100 * gb));
  const PriceOption reset = eligible.back();
  // Starts as true because a default was already taken. With false, the empty selection after the
  // reset option vanished would be filled with the first option again.
  bool applied = true;
  // The reset option vanished: nothing selected, and no default again.
  const auto afterReset =
      syncSelection(optionsOf(d, subscription(2, 0, 100 * gb)), reset, applied, std::nullopt, std::nullopt);
  EXPECT_FALSE(afterReset);
  EXPECT_FALSE(
      syncSelection(optionsOf(d, subscription(2, 0, 100 * gb)), afterReset, applied, std::nullopt, std::nullopt));

  // Another option vanished: the first is selected.
  PriceOption gone = eligible[0];
  // Only the type is changed, to one the list does not hold, since a selection is found again by
  // its type. The price still equals that of an existing option and must not be enough for a
  // match.
  gone.type = QStringLiteral("two_year_price");
  EXPECT_EQ(syncSelection(eligible, gone, applied, std::nullopt, std::nullopt)->type, QStringLiteral("month_price"));

  // A new price for the same period: the selection carries it.
  PlanDetail tiers = detailWith({});
  tiers.billingOptions = std::vector{tier(3, 2700, 3000)};
  const PriceOption before = optionsOf(tiers)[0];
  panel::PpanelOrderPre pre;
  pre.price = 3000;
  pre.amount = 2500;
  const auto after =
      syncSelection(optionsOf(tiers, SubscribeInfo::empty(), {{3, pre}}), before, applied, std::nullopt, std::nullopt);
  EXPECT_EQ(after->price, 2500);
  // The same price and loading flag: the record is kept as it is.
  PriceOption sameButLabel = before;
  // The label differs from the fresh option's, so it shows which record came back. With price and
  // loading flag unchanged it is the old one; a changed price, as just above, brings in the new
  // one.
  sameButLabel.period = QStringLiteral("old label");
  EXPECT_EQ(syncSelection(optionsOf(tiers), sameButLabel, applied, std::nullopt, std::nullopt)->period,
            QStringLiteral("old label"));
}

// --- Price cards, notices and the summary ------------------------------------------------

TEST_F(ShopRules, PriceCardsShowTheCouponOrTheListPriceStruck) {
  PriceOption o;
  o.type = QStringLiteral("quarter_price");
  o.price = 2700;
  o.tierListPrice = 3000;
  o.tierDiscountOffPercent = 10;
  const Coupon tenOff = Coupon::fromJson(Json::parse(R"({"type":2,"value":10})"));
  // The coupon is taken off the selling price, not the list price: 10% off 2700 is 2430. The
  // struck price is then 2700, and the list price of 3000 is not shown as struck, so a card
  // strikes one price at a time.
  PriceCardFace f = priceCardFace(o, o, std::nullopt, tenOff);
  EXPECT_TRUE(f.selected);
  EXPECT_TRUE(f.couponDiscounted);
  EXPECT_FALSE(f.listDiscounted);
  EXPECT_EQ(f.shownPrice, 2430);
  EXPECT_EQ(f.struckPrice, 2700);
  // A preview already holds the coupon: nothing more is taken off on the card.
  panel::PpanelOrderPre pre;
  pre.amount = 2700;
  f = priceCardFace(o, std::nullopt, pre, tenOff);
  EXPECT_FALSE(f.couponDiscounted);
  EXPECT_TRUE(f.listDiscounted);
  EXPECT_EQ(f.struckPrice, 3000);

  PriceOption reset;
  reset.type = kResetPeriod;
  reset.price = 500;
  reset.isLoading = true;
  // Set although a reset has no list price, to check that the badge is held back because of the
  // reset type and not merely for lack of a percentage.
  reset.tierDiscountOffPercent = 50;
  f = priceCardFace(reset, std::nullopt, std::nullopt, std::nullopt);
  EXPECT_TRUE(f.loading && f.isReset);
  EXPECT_FALSE(f.badgePercent);
}

TEST_F(ShopRules, PlanNoticeFollowsThePeriodAndTheConfiguration) {
  struct Case {
    const char* type;
    bool on;
    PlanNotice notice;
  };
  // The flag governs the renewal notice, which goes to period and tier types alike. One-time
  // purchases get none even with the flag on, and the reset notice appears even with it off.
  const Case cases[] = {{"month_price", true, PlanNotice::renewal}, {"three_year_price", true, PlanNotice::renewal},
                        {"ppanel_q_12", true, PlanNotice::renewal}, {"month_price", false, PlanNotice::none},
                        {"onetime_price", true, PlanNotice::none},  {"reset_price", false, PlanNotice::reset}};
  for (const auto& c : cases) EXPECT_EQ(planNotice(QString::fromLatin1(c.type), c.on), c.notice) << c.type << c.on;
}

QStringList rowsText(const std::vector<SummaryRow>& rows) {
  QStringList out;
  // Label and value are joined so that one comparison covers the rows, their order and their
  // number. Tone and colon are left out of the text and need checks of their own.
  for (const auto& r : rows) out << r.labelKey + QStringLiteral("=") + r.value;
  return out;
}

TEST_F(ShopRules, PaymentSummaryRows) {
  PriceOption listed;
  listed.period = QStringLiteral("Yearly");
  listed.type = QStringLiteral("year_price");
  listed.price = 9000;
  listed.tierListPrice = 12000;
  PriceOption plain;
  plain.period = QStringLiteral("Monthly");
  plain.type = QStringLiteral("month_price");
  plain.price = 3000;
  const Coupon fixed = Coupon::fromJson(Json::parse(R"({"type":1,"value":5000})"));
  const Coupon percent = Coupon::fromJson(Json::parse(R"({"type":2,"value":10})"));
  panel::PpanelOrderPre pre;
  pre.price = 12000;
  // The amount to pay is read from this field and not added up from the others: 12000 - 2400 - 960
  // + 560 would be 9200, while the last row is expected to show ¥82.00.
  pre.amount = 8200;
  pre.discount = 2400;
  pre.couponDiscount = 960;
  pre.feeAmount = 560;

  struct Case {
    const char* name;
    PriceOption option;
    std::optional<panel::PpanelOrderPre> preview;
    std::optional<Coupon> coupon;
    bool previewMode;
    QStringList rows;
  };
  // Without a preview the discount row is the difference actually gained: the fixed coupon is
  // worth 50.00, but on a price of 30.00 it can take off only 30.00, so the sale row and the
  // discount row differ. In preview mode the plan's discount and the coupon's come as two rows
  // with the same label, there is no sale row, and the fee is added with a plus sign.
  const Case cases[] = {
      {"a list price, no coupon",
       listed,
       std::nullopt,
       std::nullopt,
       false,
       {"packagePeriod=Yearly", "originalPrice=¥120.00", "discountAmount=-¥30.00", "amountToPay=¥90.00"}},
      {"a fixed coupon above the price",
       plain,
       std::nullopt,
       fixed,
       false,
       {"packagePeriod=Monthly", "originalPrice=¥30.00", "sale=-¥50.00", "discountAmount=-¥30.00",
        "amountToPay=¥0.00"}},
      {"a percent coupon",
       plain,
       std::nullopt,
       percent,
       false,
       {"packagePeriod=Monthly", "originalPrice=¥30.00", "sale=9折", "discountAmount=-¥3.00", "amountToPay=¥27.00"}},
      {"a preview with coupon and fee",
       listed,
       pre,
       percent,
       true,
       {"packagePeriod=Yearly", "originalPrice=¥120.00", "discountAmount=-¥24.00", "discountAmount=-¥9.60",
        "handlingAmount=+¥5.60", "amountToPay=¥82.00"}},
      {"a preview outside preview mode is not used",
       plain,
       pre,
       std::nullopt,
       false,
       {"packagePeriod=Monthly", "originalPrice=¥30.00", "amountToPay=¥30.00"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rowsText(paymentSummary(c.option, c.preview, c.coupon, c.previewMode)), c.rows);
  }
  // Needed apart from the table because tone and colon do not appear in the row text. The indexes
  // rely on the row order checked above: the original price is second, and the handling amount is
  // fifth, after the two discount rows.
  const auto rows = paymentSummary(plain, std::nullopt, fixed, false);
  EXPECT_EQ(rows[1].tone, SummaryTone::struck);  // the original price is struck under a coupon
  EXPECT_EQ(rows.back().tone, SummaryTone::total);
  EXPECT_FALSE(paymentSummary(listed, pre, std::nullopt, true)[4].colon);  // the handling amount has no colon
}

TEST_F(ShopRules, PurchaseCarriesPeriodQuantityCouponAndBothAmounts) {
  PriceOption tierOption;
  tierOption.type = QStringLiteral("ppanel_q_3");
  tierOption.price = 2700;
  tierOption.tierListPrice = 3000;
  const Coupon tenOff = Coupon::fromJson(Json::parse(R"({"code":"SAVE10","type":2,"value":10})"));
  // ppanelQuantity is not set yet, so the 3 comes from the type. The two amounts are the price
  // before and after discounts: the list price of 3000, and 2700 less the 10% coupon, 2430.
  EXPECT_EQ(purchaseRequest(1, tierOption, std::nullopt, tenOff),
            (PurchaseRequest{1, QStringLiteral("ppanel_q_3"), 3, QStringLiteral("SAVE10"), 3000, 2430}));
  panel::PpanelOrderPre pre;
  pre.price = 3100;
  pre.amount = 2000;
  tierOption.ppanelQuantity = 3;
  // With a preview both amounts are the preview's, 3100 and 2000, and the option's own 3000 and
  // 2700 are not used.
  EXPECT_EQ(purchaseRequest(1, tierOption, pre, std::nullopt),
            (PurchaseRequest{1, QStringLiteral("ppanel_q_3"), 3, std::nullopt, 3100, 2000}));
  PriceOption month;
  month.type = QStringLiteral("month_price");
  month.price = 1000;
  // A plain period has no quantity and no list price, so its own price of 1000 fills both amounts.
  EXPECT_EQ(purchaseRequest(4, month, std::nullopt, std::nullopt),
            (PurchaseRequest{4, QStringLiteral("month_price"), std::nullopt, std::nullopt, 1000, 1000}));
}

TEST_F(ShopRules, RefreshWaitsOneAndAHalfSecondsRoundedDown) {
  EXPECT_FALSE(refreshWaitSeconds(std::nullopt, 0));
  // 1200 ms have passed and 300 remain, which rounds down to 0. That is still a wait: only an
  // empty result, given without an earlier refresh or once the full 1500 ms are over, means a
  // refresh may run. Callers must test for a value, not for zero.
  EXPECT_EQ(refreshWaitSeconds(10000, 11200), 0);
  EXPECT_EQ(refreshWaitSeconds(10000, 10400), 1);
  EXPECT_FALSE(refreshWaitSeconds(10000, 11500));
}

}  // namespace
}  // namespace qor::shop

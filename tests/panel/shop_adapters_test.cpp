// The shop conversions of the ppanel dialect: plan prices and billing options,
// period keys, order rows, checkout answers and return addresses, payment-method
// rows, referral and commission records; and the amount and pending-order texts
// the shop screens read.

#include <gtest/gtest.h>

#include "l10n/app_localizations.h"
#include "panel/api_service.h"
#include "panel/shop_adapters.h"

namespace qor::panel {
namespace {

namespace A = PpanelAdapters;

// Builds a visible catalogue row in which only the price, unit and discount vary. `discount` is
// passed through as given, so a case can supply a list of tiers, one bare tier object, or null.
Json row(qint64 unitPrice, const char* unit, Json discount) {
  return {{"id", 7},           {"name", "P"},          {"unit_price", unitPrice},
          {"unit_time", unit}, {"discount", discount}, {"show", true}};
}

// Lists the prices for 1, 3, 6, 12, 24 and 36 months in that order, with null turned into an empty
// optional. Indexing a const Json needs the key to exist, so the conversion must write all six
// keys even when a price is null.
std::vector<std::optional<qint64>> periodPrices(const Json& plan) {
  std::vector<std::optional<qint64>> out;
  for (const char* k :
       {"month_price", "quarter_price", "half_year_price", "year_price", "two_year_price", "three_year_price"})
    out.push_back(plan[k].is_null() ? std::nullopt : std::optional<qint64>(plan[k].get<qint64>()));
  return out;
}

// A period costs unit price × months × pay percent / 100, and a tier applies only when its month
// count matches exactly. In the first row 3 months cost 1000 × 3 × 90% = 2700 and 12 months cost
// 12000 × 80% = 9600, while 24 months stay at 24000 because the 12-month tier does not carry over.
TEST(ShopPricing, PeriodPricesCountMonthsAndApplyTheTierOfThatManyMonths) {
  using P = std::vector<std::optional<qint64>>;
  struct C {
    const char* name;
    Json row;
    // Expected prices in the order periodPrices lists them. The half-cent row gives 333 × 3 = 999,
    // and half of that is 499.5, which becomes 500.
    P prices;
  } cases[] = {
      {"monthly tiers",
       row(1000, "Month", {{{"quantity", 3}, {"discount", 90}}, {{"quantity", 12}, {"discount", 80}}}),
       {1000, 2700, 6000, 9600, 24000, 36000}},
      // Twelve months match the one-unit yearly tier; every period counts months.
      {"yearly unit", row(1000, "Year", {{"quantity", 1}, {"discount", 90}}), {1000, 3000, 6000, 10800, 24000, 36000}},
      {"weekly unit", row(1000, "Week", {{"quantity", 4}, {"discount", 50}}), {1000, 3000, 6000, 12000, 24000, 36000}},
      {"free row", row(0, "Month", nullptr), {0, 0, 0, 0, 0, 0}},
      {"text pay percent",
       row(1000, "Month", {{{"quantity", 3}, {"discount", "85"}}}),
       {1000, 2550, 6000, 12000, 24000, 36000}},
      {"half cent rounds away from zero",
       row(333, "Month", {{{"quantity", 3}, {"discount", 50}}}),
       {333, 500, 1998, 3996, 7992, 11988}},
  };
  // Each row goes through the whole conversion, so this also covers a `discount` given as a single
  // object, as a list, and as null.
  for (const auto& c : cases) EXPECT_EQ(periodPrices(A::subscribeRowToLegacyPlanJson(c.row)), c.prices) << c.name;
}

TEST(ShopPricing, BillingOptionsPerTier) {
  // The tiers are deliberately out of order and mixed with an entry that is not an object and one
  // with quantity 0. The result must be sorted by quantity, start with the undiscounted single
  // unit, and leave both bad entries out.
  const Json plan = A::subscribeRowToLegacyPlanJson(
      row(1000, "Month",
          {{{"quantity", 12}, {"discount", 80}}, {{"quantity", 3}, {"discount", 90}}, "junk", {{"quantity", 0}}}));
  // The 3-month option shows how the fields are derived: list_price is 1000 × 3 = 3000, price is
  // 90% of that, and tier_discount_off_percent is 100 − 90 = 10. The base option has no tier, so
  // it carries none of the discount fields.
  const Json expected = Json::parse(R"([
    {"quantity":1,"unit_time":"Month","price":1000,"months":1,"type":"ppanel_q_1"},
    {"quantity":3,"unit_time":"Month","price":2700,"list_price":3000,"discount_percent":90.0,"tier_discount_off_percent":10.0,"months":3,"type":"ppanel_q_3"},
    {"quantity":12,"unit_time":"Month","price":9600,"list_price":12000,"discount_percent":80.0,"tier_discount_off_percent":20.0,"months":12,"type":"ppanel_q_12"}
  ])");
  EXPECT_EQ(plan["billing_options"], expected);
  EXPECT_EQ(plan["unit_price"], 1000);

  // Edge cases of the option list. A saving is shown only below 100 percent: at 100 and 150 both
  // list_price and the off percent are missing, and 150 raises the price to 100 × 3 × 1.5 = 450.
  // At 0 percent the price stays at the full 200, although the off percent reads 100. A minute
  // unit gets no base option, so its one-unit tier is kept.
  struct C {
    const char* name;
    Json row;
    Json options;
  } cases[] = {
      // The one-unit tier is dropped beside the base option; a year unit counts 12 months.
      {"yearly", row(1000, "Year", {{"quantity", 1}, {"discount", 90}}),
       Json::parse(R"([{"quantity":1,"unit_time":"Year","price":1000,"months":12,"type":"ppanel_q_1"}])")},
      {"weekly", row(300, "Week", {{"quantity", 4}, {"discount", 50}}),
       Json::parse(R"([{"quantity":1,"unit_time":"Week","price":300,"months":1,"type":"ppanel_q_1"},
                      {"quantity":4,"unit_time":"Week","price":600,"list_price":1200,"discount_percent":50.0,"tier_discount_off_percent":50.0,"months":4,"type":"ppanel_q_4"}])")},
      {"minute unit has no base option", row(10, "Minute", {{{"quantity", 1}, {"discount", 100}}}),
       Json::parse(
           R"([{"quantity":1,"unit_time":"Minute","price":10,"discount_percent":100.0,"months":1,"type":"ppanel_q_1"}])")},
      {"pay percent 100 and above",
       row(100, "Month", {{{"quantity", 2}, {"discount", 100}}, {{"quantity", 3}, {"discount", 150}}}),
       Json::parse(R"([{"quantity":1,"unit_time":"Month","price":100,"months":1,"type":"ppanel_q_1"},
                      {"quantity":2,"unit_time":"Month","price":200,"discount_percent":100.0,"months":2,"type":"ppanel_q_2"},
                      {"quantity":3,"unit_time":"Month","price":450,"discount_percent":150.0,"months":3,"type":"ppanel_q_3"}])")},
      {"pay percent 0 is full price", row(100, "Month", {{{"quantity", 2}, {"discount", 0}}}),
       Json::parse(R"([{"quantity":1,"unit_time":"Month","price":100,"months":1,"type":"ppanel_q_1"},
                      {"quantity":2,"unit_time":"Month","price":200,"list_price":200,"discount_percent":0.0,"tier_discount_off_percent":100.0,"months":2,"type":"ppanel_q_2"}])")},
  };
  for (const auto& c : cases) EXPECT_EQ(A::subscribeRowToLegacyPlanJson(c.row)["billing_options"], c.options) << c.name;
  // A free row has nothing to choose between, so both keys are left out altogether. Code that
  // reads a plan has to test for them before use.
  const Json free = A::subscribeRowToLegacyPlanJson(row(0, "Month", nullptr));
  EXPECT_FALSE(free.contains("billing_options"));
  EXPECT_FALSE(free.contains("unit_price"));
}

// Visibility is read loosely: "YES " with its space, the number 1 and true all show a row, while
// "no" hides it. The entry that is not an object is skipped without an error.
TEST(ShopPricing, PlanFieldsStockAndCatalogueOrder) {
  const Json rows = Json::parse(R"([
    {"id":1,"name":"B","unit_price":100,"show":"YES ","sort":2,"inventory":-1,"replacement":0},
    {"id":2,"name":"A","unit_price":100,"show":1,"sort":1,"inventory":0,"replacement":300,"sell":"on"},
    {"id":3,"name":"C","unit_price":100,"show":"no","sort":0},
    {"id":4,"name":"D","unit_price":100,"show":true},
    "junk",
    {"id":5,"name":"E","unit_price":100,"show":true,"sort":2}
  ])");
  const Json plans = A::subscribeCatalogToLegacyPlans(rows);
  std::vector<qint64> ids;
  for (const auto& p : plans) ids.push_back(p["id"].get<qint64>());
  // Row 4 has no sort and comes first, then row 2 with sort 1. Rows 1 and 5 share sort 2 and keep
  // their input order, which an unstable sort would not guarantee.
  EXPECT_EQ(ids, (std::vector<qint64>{4, 2, 1, 5}));  // stable by sort, a missing sort counts 0
  // An inventory of -1 means no limit and becomes null, while 0 means sold out and must stay 0. A
  // replacement price of 0 likewise becomes null, so no free reset is offered.
  EXPECT_TRUE(plans[2]["capacity_limit"].is_null());
  EXPECT_EQ(plans[1]["capacity_limit"], 0);
  EXPECT_TRUE(plans[2]["reset_price"].is_null());
  EXPECT_EQ(plans[1]["reset_price"], 300);
  EXPECT_EQ(plans[1]["renew"], true);
  EXPECT_EQ(A::findSubscribeRowById(rows, 3).value()["name"], "C");  // hidden rows are still found
  EXPECT_FALSE(A::findSubscribeRowById(rows, 9));
  // Reads the converted row back through the model, to show that a limit of 0 is not lost as if
  // the field were absent.
  const PlanDetail detail = PlanDetail::fromJson(A::subscribeRowToLegacyPlanJson(rows[1]));
  EXPECT_EQ(detail.capacityLimit, 0);
}

// A period key gives a quantity only when it stands for a number of units: "year_price" is 12 and
// "ppanel_q_7" is 7. A zero count and a one-time price both give nothing, and callers must treat
// that as a period that cannot be ordered by quantity.
TEST(ShopPeriods, KeysQuantitiesAndOrderTypes) {
  EXPECT_EQ(A::periodTypeToQuantity(QStringLiteral("ppanel_q_0")), std::nullopt);
  EXPECT_EQ(A::periodTypeToQuantity(QStringLiteral("onetime_price")), std::nullopt);
  EXPECT_EQ(A::periodTypeToQuantity(QStringLiteral("year_price")), 12);
  EXPECT_EQ(A::periodTypeToQuantity(QStringLiteral("ppanel_q_7")), 7);
  EXPECT_EQ(A::resolvePurchaseQuantity(std::nullopt, QStringLiteral("quarter_price")), 3);
  // An explicit quantity wins over the one implied by the period, so 2 is kept although the key
  // alone would give 3.
  EXPECT_EQ(A::resolvePurchaseQuantity(2, QStringLiteral("quarter_price")), 2);
  // The quantity matters only for some types. Type 1 with 3 units gives "ppanel_q_3" but falls
  // back to "ppanel_new" without a quantity; a quantity of 0 counts as none; type 3 is a reset
  // whatever its quantity. An unknown type still uses a quantity if it has one and otherwise gives
  // an empty key.
  struct C {
    qint64 type;
    std::optional<qint64> q;
    const char* period;
  } cases[] = {
      {1, std::nullopt, "ppanel_new"},      {1, 3, "ppanel_q_3"}, {2, 0, "ppanel_renew"}, {3, 2, "reset_price"},
      {4, std::nullopt, "ppanel_recharge"}, {7, 2, "ppanel_q_2"}, {7, std::nullopt, ""}};
  for (const auto& c : cases) EXPECT_EQ(A::orderTypeToPeriod(c.type, c.q), QString::fromLatin1(c.period)) << c.type;
  EXPECT_EQ(A::monthsPerBillingUnit(std::nullopt), 1);
  // Units are trimmed and compared without regard to case. A missing unit counts as one month, and
  // a blank one is displayed as "Month".
  EXPECT_EQ(A::monthsPerBillingUnit(QStringLiteral(" Season ")), 3);
  EXPECT_EQ(A::unitTimeDisplayKey(QStringLiteral("  ")), QStringLiteral("Month"));
}

TEST(ShopOrders, PpanelRowsInTheV2boardShape) {
  // A full row. The trimmed trade number is preferred over the order number and also fills
  // callback_no, and the nested payment object supplies both the id and the method name.
  const Json paid = A::orderRowToLegacyOrderJson(Json::parse(
      R"({"id":4,"order_no":" N1 ","trade_no":" T1 ","type":1,"quantity":3,"status":2,"amount":900,"fee_amount":20,
          "coupon_discount":100,"payment":{"id":2,"platform":"Stripe"},"subscribe":{"id":1,"name":"S","unit_price":300,"show":true}})"));
  EXPECT_EQ(paid["trade_no"], "T1");
  EXPECT_EQ(paid["callback_no"], "T1");
  EXPECT_EQ(paid["period"], "ppanel_q_3");
  EXPECT_EQ(paid["status"], 1);
  EXPECT_EQ(paid["total_amount"], 900);
  EXPECT_EQ(paid["payment_id"], 2);
  EXPECT_EQ(paid["payment_method"], "Stripe");
  EXPECT_EQ(paid["plan"]["name"], "S");
  const OrderDetail detail = OrderDetail::fromJson(paid);
  EXPECT_EQ(detail.tradeNo, QStringLiteral("T1"));
  // The row's fee_amount has to survive both steps, conversion and model, under its new name.
  EXPECT_EQ(detail.handlingAmount, 20);

  // A sparse row that exercises the fallbacks. An empty trade number gives way to order_no and
  // leaves callback_no null, the payment fields are read from the top level, and a missing amount
  // becomes 0. Since `subscribe` is not an object, a plan with only an id is built from
  // subscribe_id.
  const Json bare = A::orderRowToLegacyOrderJson(Json::parse(
      R"({"order_no":"N2","trade_no":"","type":4,"payment_id":5,"method":"alipay","subscribe":"x","subscribe_id":9})"));
  EXPECT_EQ(bare["trade_no"], "N2");
  EXPECT_TRUE(bare["callback_no"].is_null());
  EXPECT_EQ(bare["period"], "ppanel_recharge");
  EXPECT_EQ(bare["payment_id"], 5);
  EXPECT_EQ(bare["payment_method"], "alipay");
  EXPECT_EQ(bare["total_amount"], 0);
  EXPECT_EQ(bare["plan"]["id"], 9);
  EXPECT_EQ(Order::fromJson(bare).plan->id, 9);

  // Pairs of the ppanel status and its v2board counterpart. The codes 3 and 4 both become 2, so
  // the conversion cannot be reversed, and an unknown code such as 9 is shown as 0.
  const std::pair<int, int> statuses[] = {{1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {9, 0}};
  for (const auto& [in, out] : statuses) EXPECT_EQ(A::orderRowToLegacyOrderJson({{"status", in}})["status"], out) << in;
}

// Type 0 is a code to scan and type 1 a page to open. A numeric type in the answer decides
// directly, with 2 read as 1. Without a usable type, the key and the address decide: "qr_code" and
// "url" give 0, an https "checkout_url" gives 1 and a weixin address gives 0. The text "1" is not
// taken as a number, so that row is still decided by its address.
TEST(ShopCheckout, AnswerKindsOfThePpanelEnvelope) {
  struct C {
    const char* body;
    // Empty means the envelope holds nothing to pay with. That covers null, the text "null", and a
    // body that is not an object.
    std::optional<qint64> type;
    const char* data;
  } cases[] = {
      {R"({"code":200,"data":{"checkout_url":"https://pay.test/x"}})", 1, "https://pay.test/x"},
      {R"({"code":200,"data":{"qr_code":"weixin://pay/1"}})", 0, "weixin://pay/1"},
      {R"({"code":200,"data":{"url":"https://pay.test/qr/1"}})", 0, "https://pay.test/qr/1"},
      {R"({"code":200,"type":" QRCODE ","data":{"checkout_url":"https://pay.test/x"}})", 0, "https://pay.test/x"},
      {R"({"code":200,"type":2,"data":{"checkout_url":"weixin://x"}})", 1, "weixin://x"},
      {R"({"code":200,"data":{"type":0,"checkout_url":"https://pay.test/x"}})", 0, "https://pay.test/x"},
      {R"({"code":200,"type":"1","data":{"checkout_url":"weixin://x"}})", 0, "weixin://x"},
      {R"({"code":200,"data":true})", 1, "true"},
      {R"({"code":200,"data":"SUCCESS"})", 1, "SUCCESS"},
      {R"({"code":200,"data":{"type":"stripe","stripe":{"url":"https://stripe.test/c"}}})", 1, "https://stripe.test/c"},
      {R"({"code":200,"data":{"checkout_url":"","stripe":{"checkout_url":"https://stripe.test/d"}}})", 1,
       "https://stripe.test/d"},
      {R"({"code":200,"data":null})", std::nullopt, ""},
      {R"({"code":200,"data":"null"})", std::nullopt, ""},
      {R"("text")", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    const auto r = A::checkoutResultFromEnvelope(Json::parse(c.body));
    // ASSERT stops the whole test on a mismatch, so the dereferences below are reached only when a
    // result and an expected type both exist.
    ASSERT_EQ(r.has_value(), c.type.has_value()) << c.body;
    if (!r) continue;
    EXPECT_EQ(r->type, *c.type) << c.body;
    EXPECT_EQ(r->data, QString::fromUtf8(c.data)) << c.body;
  }
  // A refused envelope throws instead of giving an empty result, so callers can tell a refusal
  // from an answer without a payment page. The try block is used because the trimmed message is
  // checked as well as the type.
  try {
    A::checkoutResultFromEnvelope(Json::parse(R"({"code":61006,"msg":" 订单不存在 "})"));
    ADD_FAILURE() << "a refused envelope must fail";
  } catch (const PanelFailure& f) {
    EXPECT_EQ(f.message, QStringLiteral("订单不存在"));
  }
}

// Only the scheme, host and port of the base address are kept, so "/v1/" is dropped, and a bare
// host gets https. The order number is trimmed, put in double quotes and then percent-encoded: A&B
// becomes %22A%26B%22, which keeps the ampersand from starting a new parameter. A blank host or
// order number gives no address.
TEST(ShopCheckout, ReturnAddressOfThePaymentPage) {
  EXPECT_EQ(A::checkoutReturnUrl(QStringLiteral("api.example.test"), QStringLiteral(" N1 ")),
            QStringLiteral("https://api.example.test/#/payment?order_no=%22N1%22"));
  EXPECT_EQ(A::checkoutReturnUrl(QStringLiteral("http://127.0.0.1:8080/v1/"), QStringLiteral("A&B")),
            QStringLiteral("http://127.0.0.1:8080/#/payment?order_no=%22A%26B%22"));
  EXPECT_EQ(A::checkoutReturnUrl(QStringLiteral("https://x.test"), QStringLiteral("  ")), std::nullopt);
  EXPECT_EQ(A::checkoutReturnUrl(QString(), QStringLiteral("N")), std::nullopt);
}

TEST(ShopCheckout, PaymentMethodRows) {
  // An empty `payment` is filled from `platform`, and a blank icon is removed as a key instead of
  // being kept as spaces. The fees arrive as numbers and are read by the model as text.
  const Json row = A::normalizePaymentMethodRow(Json::parse(
      R"({"id":1,"name":"Card","platform":"Stripe","payment":"","icon":"  ","fee_percent":2.5,"fee_amount":30})"));
  const PaymentMethod m = PaymentMethod::fromJson(row);
  EXPECT_EQ(m.payment, QStringLiteral("Stripe"));
  EXPECT_FALSE(row.contains("icon"));
  EXPECT_EQ(m.handlingFeePercent, QStringLiteral("2.5"));
  EXPECT_EQ(m.handlingFeeFixed, QStringLiteral("30"));
  // Values already present under the expected names win, so a row that is already in the right
  // shape passes through unchanged.
  const Json kept =
      A::normalizePaymentMethodRow(Json::parse(R"({"payment":"own","platform":"P","handling_fee_percent":"1"})"));
  EXPECT_EQ(kept["payment"], "own");
  EXPECT_EQ(kept["handling_fee_percent"], "1");
}

// The user record supplies the single code, with the user's id serving for both id and user_id.
// The four statistics are registrations, total commission, commission at hand and rate.
// `commission` is null here, so the third comes from commission_balance, and the rate is the
// site's 20 because the user has none.
TEST(ShopInvite, ReferralStatisticsAndCommissionRecords) {
  const Json user =
      Json::parse(R"({"id":5,"refer_code":" R5 ","commission":null,"commission_balance":700,"created_at":11})");
  const Json site = Json::parse(R"({"invite":{"referral_percentage":20}})");
  const Json legacy =
      A::inviteCodeResponseToLegacyJson(Json::parse(R"({"registers":4,"total_commission":900})"), site, user);
  EXPECT_EQ(legacy,
            Json::parse(R"({"codes":[{"id":5,"user_id":5,"code":"R5","status":0,"pv":0,"created_at":11,"updated_at":0}],
                                   "stat":[4,900,700,20]})"));
  // The user's own rate takes precedence over the site's, so 15 is used although the site says 20.
  EXPECT_EQ(A::resolveReferralPercentage(site, {{"referral_percentage", 15}}), 15);
  EXPECT_EQ(A::resolveReferralPercentage(std::nullopt, {{"referral_percentage", 0}}), 0);
  EXPECT_EQ(A::inviteCodeResponseToLegacyJson(std::nullopt, std::nullopt, {{"refer_code", " "}}),
            Json::parse(R"({"codes":[],"stat":[0,0,0,0]})"));

  // Rows without an id are numbered by their place among the rows that are kept: the text entry is
  // dropped first, so the last row gets 3 and not 4. `amount` is preferred over `get_amount`,
  // which is why the first record shows 120. A total of 0 beside three rows is replaced by the row
  // count.
  const Json log = A::commissionLogsEnvelopeToLegacyJson(Json::parse(
      R"({"code":200,"data":{"list":[{"order_no":"","trade_no":"T","amount":120,"get_amount":90,"timestamp":5},"x",
                                     {"id":9,"order_no":"O","get_amount":30,"created_at":6},{}],"total":0}})"));
  EXPECT_EQ(log, Json::parse(R"({"data":[{"id":1,"trade_no":"T","order_amount":0,"get_amount":120,"created_at":5},
                                        {"id":9,"trade_no":"O","order_amount":0,"get_amount":30,"created_at":6},
                                        {"id":3,"trade_no":"","order_amount":0,"get_amount":0,"created_at":0}],"total":3})"));
  // A positive total is kept even when the page is empty, because it counts all records and not
  // just this page.
  EXPECT_EQ(A::commissionLogsEnvelopeToLegacyJson(Json::parse(R"({"data":{"list":[],"total":40}})"))["total"], 40);
}

// Checks where the methods are looked for. The nested withdraw.methods beats the top-level list,
// an object contributes its keys in document order, and an empty or null candidate does not hide a
// filled one elsewhere. A currency given as plain text has no symbol to read, so the symbol is
// empty.
TEST(ShopInvite, WithdrawMethodsFromTheSiteData) {
  struct C {
    const char* site;
    const char* expected;
  } cases[] = {
      {R"({"withdraw_methods":["A"],"withdraw":{"methods":["B","C"]},"currency":{"currency_symbol":"$"}})",
       R"({"currency_symbol":"$","withdraw_methods":["B","C"]})"},
      {R"({"withdraw":{"methods":{"Zed":1,"Alpha":2}}})",
       R"({"currency_symbol":"","withdraw_methods":["Zed","Alpha"]})"},
      {R"({"invite":{"withdraw_methods":["I"]},"commission":{"withdraw_methods":[]}})",
       R"({"currency_symbol":"","withdraw_methods":["I"]})"},
      {R"({"withdraw":{"methods":null,"list":["L"]}})", R"({"currency_symbol":"","withdraw_methods":["L"]})"},
      {R"({"currency":"CNY"})", R"({"currency_symbol":"","withdraw_methods":[]})"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(A::withdrawCompatFromSiteConfig(Json::parse(c.site)), Json::parse(c.expected)) << c.site;
}

TEST(ShopAmounts, EnteredAmountsInHundredths) {
  struct C {
    const char* text;
    std::optional<qint64> cents;
  } cases[] = {{"12.34", 1234},      {"12", 1200},          {" 0.5 ", 50},        {"0.015", 2},
               {"0.014", 1},         {"12.345", 1235},      {"7.", 700},          {"", std::nullopt},
               {"-1", std::nullopt}, {"1e3", std::nullopt}, {"1,5", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(centsFromAmountText(QString::fromLatin1(c.text)), c.cents) << c.text;
}

// Recognition is by the panel's Chinese phrases for an unpaid or an opening order, and by the
// app's own localized text. That last match depends on letter case, as the lower-cased text shows.
// A sold-out refusal must not match, since cancelling an order would not help there.
TEST(ShopOrders, PendingOrderRefusals) {
  EXPECT_TRUE(messageIndicatesPendingOrder(QStringLiteral("您有未付款或开通中的订单，请稍后再试或将其取消")));
  EXPECT_TRUE(messageIndicatesPendingOrder(QStringLiteral("您有开通中的订单")));
  EXPECT_TRUE(messageIndicatesPendingOrder(l10n().orderUnpaid()));
  EXPECT_FALSE(messageIndicatesPendingOrder(QStringLiteral("当前商品已售罄")));
  EXPECT_FALSE(messageIndicatesPendingOrder(l10n().orderUnpaid().toLower()));
}

}  // namespace
}  // namespace qor::panel

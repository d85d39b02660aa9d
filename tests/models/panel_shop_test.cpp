/*
 * Checks how plans, orders and payment methods are read from JSON and written back. The records
 * differ in strictness: an order from a list refuses numbers given as texts, whereas the detail
 * records convert what they can and drop or default much of the rest. Tables of small documents
 * show where each border runs, and round trips show that the written form can be read again. How
 * an order holds its plan matters throughout, since it decides both equality and what a missing
 * plan looks like.
 */
#include <gtest/gtest.h>

#include "models/panel/shop.h"
#include "models/panel_test_support.h"

namespace qor {
namespace {

using paneltest::fails;
using paneltest::parse;

// Flags and prices follow different rules. The text "1" gives a show of 0, because flags take
// numbers and booleans, while the text "1990" is a valid price. A price of " 12.50 " is no whole
// number and gives none. A capacity of 0 stays 0 and is not confused with an absent limit.
TEST(PanelPlan, ReadsFlagsAndPricesLeniently) {
  const struct {
    const char* json;
    qint64 show;
    std::optional<qint64> monthPrice;
    std::optional<qint64> capacity;
  } cases[] = {
      {R"({"name":"A","show":true,"month_price":1990})", 1, 1990, std::nullopt},
      {R"({"name":"A","show":1.0,"month_price":"1990"})", 1, 1990, std::nullopt},
      {R"({"name":"A","show":"1","month_price":" 12.50 "})", 0, std::nullopt, std::nullopt},
      {R"({"name":"A","show":false,"month_price":true,"capacity_limit":0})", 0, 1, 0},
      {R"({"name":"A","show":null,"month_price":[],"capacity_limit":"3"})", 0, std::nullopt, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const Plan p = Plan::fromJson(parse(c.json));
    EXPECT_EQ(p.show, c.show);
    EXPECT_EQ(p.monthPrice, c.monthPrice);
    EXPECT_EQ(p.capacityLimit, c.capacity);
  }
  // Identifiers and times accept whole-number texts, booleans and reals, and a real loses its
  // fraction: 1.9 gives 1.
  const Plan p = Plan::fromJson(parse(R"({"name":"A","id":"12","group_id":true,"created_at":1.9})"));
  EXPECT_EQ(p.id, 12);
  EXPECT_EQ(p.groupId, 1);
  EXPECT_EQ(p.createdAt, 1);
}

// The name is the one key a plan cannot do without. Content may be null or absent, but a value of
// another kind fails the plan.
TEST(PanelPlan, NameAndContentMustBeTexts) {
  const struct {
    const char* json;
    bool fails;
  } cases[] = {
      {R"({"name":"A","content":null})", false},
      {R"({"name":"A","content":"<p>x</p>"})", false},
      {R"({})", true},
      {R"({"name":null})", true},
      {R"({"name":5})", true},
      {R"({"name":"A","content":5})", true},
      {R"([])", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(fails([&] { Plan::fromJson(parse(c.json)); }), c.fails);
  }
}

// A show of 2 is written as true and read back as 1, so the records would differ after one round
// trip. The written forms are compared instead, and they are stable.
TEST(PanelPlan, WritesFlagsAsBooleansAndReadsBackTheSame) {
  const Plan p = Plan::fromJson(parse(R"({"id":1,"name":"A","show":2,"renew":0,"year_price":"9900"})"));
  const Json written = p.toJson();
  EXPECT_EQ(written.at("show"), Json(true));
  EXPECT_EQ(written.at("renew"), Json(false));
  EXPECT_EQ(written.at("year_price"), Json(9900));
  // Keys missing from the input are written as well, so the count stays at 22 however little was
  // read. It has to change along with the fields of Plan.
  EXPECT_EQ(written.size(), 22u);
  EXPECT_EQ(written.begin().key(), "id");
  EXPECT_EQ(Plan::fromJson(written).toJson(), written);
}

// A plan that cannot be read fails the whole response; it is not skipped. A missing or null list
// is an error as well, while an empty list is a valid answer.
TEST(PanelPlan, ResponseNeedsAListOfPlanObjects) {
  const struct {
    const char* json;
    bool fails;
  } cases[] = {
      {R"({"data":[]})", false},
      {R"({"data":[{"name":"A"},{"name":"B"}]})", false},
      {R"({})", true},
      {R"({"data":null})", true},
      {R"({"data":{"name":"A"}})", true},
      {R"({"data":[{"name":"A"},1]})", true},
      {R"({"data":[{"name":"A"},{}]})", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(fails([&] { PlanResponse::fromJson(parse(c.json)); }), c.fails);
  }
  const PlanResponse r = PlanResponse::fromJson(parse(R"({"data":[{"name":"A"},{"name":"B"}]})"));
  ASSERT_EQ(r.data.size(), 2u);
  EXPECT_EQ(r.data[1].name, "B");
  EXPECT_EQ(r.toJson().at("data").size(), 2u);
}

// Strict here refers to the JSON kind, not to precision: 12.7 is a number and is cut to 12, while
// the text "1990" is refused. Absent keys are fine, as the rows with a single key show. A plan
// that is present must be readable itself, so one without a name fails its order.
TEST(PanelOrder, StrictKinds) {
  const struct {
    const char* json;
    bool fails;
  } cases[] = {
      {R"({"total_amount":1990,"period":"month_price","trade_no":"T1","callback_no":null})", false},
      {R"({"total_amount":12.7,"surplus_order_ids":[1.9,2]})", false},
      {R"({"total_amount":"1990"})", true},
      {R"({"status":true})", true},
      {R"({"paid_at":"1700000000"})", true},
      {R"({"period":5})", true},
      {R"({"trade_no":["T"]})", true},
      {R"({"callback_no":7})", true},
      {R"({"surplus_order_ids":[1,"2"]})", true},
      {R"({"surplus_order_ids":"1,2"})", true},
      {R"({"plan":"gold"})", true},
      {R"({"plan":{"id":1}})", true},  // a plan without a name
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(fails([&] { Order::fromJson(parse(c.json)); }), c.fails);
  }
  const Order o = Order::fromJson(parse(R"({"total_amount":12.7,"surplus_order_ids":[1.9,2]})"));
  EXPECT_EQ(o.totalAmount, 12);
  EXPECT_EQ(o.surplusOrderIds, (std::vector<qint64>{1, 2}));
}

TEST(PanelOrder, OneBadOrderFailsTheList) {
  EXPECT_TRUE(
      fails([] { OrderResponse::fromJson(parse(R"({"data":[{"total_amount":1},{"total_amount":"1990"}]})")); }));
  EXPECT_TRUE(fails([] { OrderResponse::fromJson(parse(R"({"data":[{"total_amount":1},"x"]})")); }));
  EXPECT_TRUE(fails([] { OrderResponse::fromJson(parse(R"({})")); }));
  EXPECT_EQ(OrderResponse::fromJson(parse(R"({"data":[{"trade_no":"a"},{"trade_no":"b"}]})")).data.at(1).tradeNo, "b");
}

// After reading, the order holds a plan even where the JSON had null, with id 0 and no prices. The
// detail record behaves differently and leaves its plan null.
TEST(PanelOrder, PlanIsThePlaceholderOrTheOrdersOwn) {
  const Order none = Order::fromJson(parse(R"({"plan":null})"));
  // Stops the test before the pointer is dereferenced below.
  ASSERT_TRUE(none.plan);
  EXPECT_EQ(none.plan->name, "Unknown plan");
  EXPECT_EQ(none.plan->id, 0);
  EXPECT_EQ(none.plan->monthPrice, std::nullopt);
  const Order own = Order::fromJson(parse(R"({"plan":{"id":4,"name":"Gold"}})"));
  EXPECT_EQ(own.plan->name, "Gold");
}

// A copy holds the same plan object as its source, so the two are equal and must hash alike.
// Reading the same JSON twice creates two plan objects, and the orders differ although their
// contents match. Code that looks for changes by comparing freshly read orders will therefore see
// a difference each time a plan is included.
TEST(PanelOrder, ComparesItsPlanByIdentity) {
  const Json json = parse(R"({"trade_no":"T1","plan":{"id":4,"name":"Gold"}})");
  const Order a = Order::fromJson(json);
  const Order copy = a;
  EXPECT_EQ(a, copy);
  EXPECT_EQ(hashOf(a), hashOf(copy));
  EXPECT_NE(a, Order::fromJson(json));  // a second read holds another plan
  Order changed = copy;
  changed.status = 3;
  EXPECT_NE(a, changed);
}

// The round trip compares written forms because the order read back holds another plan object and
// would not equal the first.
TEST(PanelOrder, WritesEveryKeyAndReadsBack) {
  const Order o = Order::fromJson(parse(
      R"({"invite_user_id":2,"plan_id":4,"type":1,"period":"ppanel_q_3","trade_no":"T1","total_amount":990,
          "surplus_order_ids":[7],"status":3,"paid_at":1700000000,"plan":{"id":4,"name":"Gold","show":1}})"));
  const Json written = o.toJson();
  EXPECT_EQ(written.size(), 23u);
  EXPECT_EQ(written.begin().key(), "invite_user_id");
  EXPECT_EQ(written.at("plan").at("show"), Json(true));
  EXPECT_EQ(Order::fromJson(written).toJson(), written);
  // The first 31 characters end just before the value of planId, so the check covers the opening
  // name, the first field and the separator but not the rest.
  EXPECT_EQ(textOf(o).left(31), "Order(inviteUserId: 2, planId: ");
}

// The leniency varies by field. A true for user_id gives 0, since booleans are not numbers here,
// and an unreadable invite_user_id gives none. For callback_no and payment_method, other kinds are
// turned into texts, such as 123 into "123". The id list keeps 3 and "4" and drops null and "x".
TEST(PanelOrderDetail, ReadsLeniently) {
  const OrderDetail d = OrderDetail::fromJson(parse(
      R"({"id":"5","user_id":true,"total_amount":"990","invite_user_id":"x","coupon_id":"12","paid_at":1.5,
          "surplus_order_ids":[3,"4",null,"x"],"callback_no":123,"payment_method":true,"payment_url":"https://p",
          "period":null,"trade_no":"T1","plan":{"id":1},"try_out_plan_id":" 9 "})"));
  EXPECT_EQ(d.id, 5);
  EXPECT_EQ(d.userId, 0);
  EXPECT_EQ(d.totalAmount, 990);
  EXPECT_EQ(d.inviteUserId, std::nullopt);
  EXPECT_EQ(d.couponId, 12);
  EXPECT_EQ(d.paidAt, 1);
  EXPECT_EQ(d.surplusOrderIds, (std::vector<qint64>{3, 4}));
  EXPECT_EQ(d.callbackNo, "123");
  EXPECT_EQ(d.paymentMethod, "true");
  EXPECT_EQ(d.paymentUrl, "https://p");
  EXPECT_EQ(d.period, "");
  EXPECT_EQ(d.plan, nullptr);  // the plan could not be read; the order still is
  EXPECT_EQ(d.tryOutPlanId, 9);
}

// An empty id list counts as present, while a value of the wrong kind gives none. An unreadable
// plan is dropped without failing the order, which is the opposite of what Order does.
TEST(PanelOrderDetail, PlanAndIdListFallBackToNone) {
  const struct {
    const char* json;
    bool hasPlan;
    bool hasIds;
  } cases[] = {
      {R"({"plan":{"name":"A"},"surplus_order_ids":[]})", true, true},
      {R"({"plan":"A","surplus_order_ids":"1,2"})", false, false},
      {R"({"plan":[],"surplus_order_ids":{}})", false, false},
      {R"({"plan":{"name":5}})", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const OrderDetail d = OrderDetail::fromJson(parse(c.json));
    EXPECT_EQ(d.plan != nullptr, c.hasPlan);
    EXPECT_EQ(d.surplusOrderIds.has_value(), c.hasIds);
  }
}

// These two texts stay strict in the otherwise lenient record: null gives an empty text, but a
// number, boolean or list fails it. A document that is no object fails too.
TEST(PanelOrderDetail, PeriodAndTradeNumberMustBeTexts) {
  for (const char* json : {R"({"period":5})", R"({"trade_no":[]})", R"({"trade_no":true})", R"([])"}) {
    SCOPED_TRACE(json);
    EXPECT_TRUE(fails([&] { OrderDetail::fromJson(parse(json)); }));
  }
}

// Unset fields are written too, which is why four assignments still give 28 keys. The plan is left
// unset, so this comparison does not show how two separately read plans compare.
TEST(PanelOrderDetail, WritesInFieldOrderAndReadsBackEqual) {
  OrderDetail d;
  d.id = 3;
  d.tradeNo = "T";
  d.surplusOrderIds = std::vector<qint64>{1};
  d.paymentUrl = "https://p";
  const Json written = d.toJson();
  EXPECT_EQ(written.size(), 28u);
  auto it = written.begin();
  EXPECT_EQ((it++).key(), "id");
  EXPECT_EQ((it++).key(), "invite_user_id");
  EXPECT_EQ((it++).key(), "user_id");
  EXPECT_EQ((it++).key(), "plan_id");
  EXPECT_EQ((--written.end()).key(), "payment_url");
  EXPECT_EQ(OrderDetail::fromJson(written), d);
}

// Codes 0 to 4 have a text, and the rows 5 and -1 probe both sides of that range.
TEST(PanelOrderDetail, StatusTexts) {
  const struct {
    qint64 status;
    const char* text;
  } cases[] = {{0, "Waiting payment"}, {1, "Opening service"}, {2, "Canceled"}, {3, "Completed"},
               {4, "Deduction"},       {5, "Unknown"},         {-1, "Unknown"}};
  for (const auto& c : cases) {
    OrderDetail d;
    d.status = c.status;
    EXPECT_EQ(d.statusText(), c.text) << c.status;
  }
}

// An option needs a price above zero to be kept, so 0 and -1 go, while "500" is read as 500.
// Elements that are not objects are skipped. When nothing is left the result is none and not an
// empty list, so having a value implies at least one option to offer.
TEST(PanelPlanDetail, KeepsOnlyPricedBillingOptionsInOrder) {
  const struct {
    const char* options;
    std::vector<qint64> prices;  // empty: none
  } cases[] = {
      {R"([{"price":0},{"price":900},{"price":2400}])", {900, 2400}},
      {R"([{"price":0}])", {}},
      {R"([])", {}},
      {R"([1,"x",{"price":"500"},{"price":-1}])", {500}},
      {R"({"price":900})", {}},
      {R"("900")", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    Json j = parse(R"({"id":"7","name":"Gold"})");
    // The id and name beside the options stay valid, so the check of id below shows that bad
    // options do not spoil the rest of the record.
    j["billing_options"] = parse(c.options);
    const PlanDetail d = PlanDetail::fromJson(j);
    EXPECT_EQ(d.id, 7);
    // An empty expectation stands for no value at all, and the row ends here because there is no
    // list to look into.
    if (c.prices.empty()) {
      EXPECT_FALSE(d.billingOptions.has_value());
      continue;
    }
    ASSERT_TRUE(d.billingOptions.has_value());
    std::vector<qint64> prices;
    for (const auto& o : *d.billingOptions) prices.push_back(o.price);
    EXPECT_EQ(prices, c.prices);
  }
}

// Unlike Plan, this record takes a name of 5 and turns it into the text "5". A null content stays
// none instead of becoming an empty text.
TEST(PanelPlanDetail, TextsAndNumbersLeniently) {
  const PlanDetail d = PlanDetail::fromJson(parse(
      R"({"transfer_enable":"100","device_limit":true,"name":5,"content":null,"reset_traffic_method":2,
          "unit_price":"1990","unit_time":"Month","month_price":12.5})"));
  EXPECT_EQ(d.transferEnable, 100);
  EXPECT_EQ(d.deviceLimit, 1);
  EXPECT_EQ(d.name, "5");
  EXPECT_EQ(d.content, std::nullopt);
  EXPECT_EQ(d.resetTrafficMethod, "2");
  EXPECT_EQ(d.unitPrice, 1990);
  EXPECT_EQ(d.unitTime, "Month");
  EXPECT_EQ(d.monthPrice, 12);
}

// Input that is no object gives a default record and no error, so a caller cannot detect the
// failure by catching an exception. An id of 0 with an empty name is what it gets to see.
TEST(PanelPlanDetail, UnreadableInputGivesTheEmptyDetail) {
  for (const char* json : {"[]", "\"x\"", "null"}) {
    SCOPED_TRACE(json);
    const PlanDetail d = PlanDetail::fromJson(parse(json));
    EXPECT_EQ(d.id, 0);
    EXPECT_EQ(d.name, "");
    EXPECT_FALSE(d.billingOptions.has_value());
  }
}

// Months default to the quantity, and the type is built from it: a quantity of 3 gives 3 months
// and "ppanel_q_3". The percentage is computed from the prices when none can be read: (1000 - 800)
// / 1000 gives 20, and 100 / 300 is rounded to 33.33. A readable percentage wins, so 15 stays 15,
// while "abc" falls back to the prices. Equal prices or a list price of 0 give none, which also
// avoids dividing by zero.
TEST(PanelBillingOption, FillsDefaultsFromQuantityAndPrices) {
  const struct {
    const char* json;
    qint64 quantity;
    qint64 months;
    const char* type;
    const char* unit;
    std::optional<double> percent;
  } cases[] = {
      {R"({"quantity":3})", 3, 3, "ppanel_q_3", "Month", std::nullopt},
      {R"({"quantity":"x","months":"y"})", 1, 1, "ppanel_q_1", "Month", std::nullopt},
      {R"({"quantity":12,"months":"1","type":"year_price","unit_time":"Year"})", 12, 1, "year_price", "Year",
       std::nullopt},
      {R"({"type":5,"unit_time":7})", 1, 1, "5", "7", std::nullopt},
      {R"({"list_price":1000,"price":800})", 1, 1, "ppanel_q_1", "Month", 20.0},
      {R"({"list_price":300,"price":200})", 1, 1, "ppanel_q_1", "Month", 33.33},
      {R"({"list_price":1000,"price":1000})", 1, 1, "ppanel_q_1", "Month", std::nullopt},
      {R"({"list_price":0,"price":-5})", 1, 1, "ppanel_q_1", "Month", std::nullopt},
      {R"({"list_price":1000,"price":800,"tier_discount_off_percent":15})", 1, 1, "ppanel_q_1", "Month", 15.0},
      {R"({"tier_discount_off_percent":" 12.5 "})", 1, 1, "ppanel_q_1", "Month", 12.5},
      {R"({"list_price":1000,"price":750,"tier_discount_off_percent":"abc"})", 1, 1, "ppanel_q_1", "Month", 25.0},
      {R"({"tier_discount_off_percent":true})", 1, 1, "ppanel_q_1", "Month", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const PlanBillingOption o = PlanBillingOption::fromJson(parse(c.json));
    EXPECT_EQ(o.quantity, c.quantity);
    EXPECT_EQ(o.months, c.months);
    EXPECT_EQ(o.type, c.type);
    EXPECT_EQ(o.unitTime, c.unit);
    // This compares doubles exactly, so the rounding has to land on the same double as the literal
    // 33.33.
    EXPECT_EQ(o.tierDiscountOffPercent, c.percent);
  }
}

// Fees are kept as texts whatever number arrives, so 100 becomes "100" and 2.5 becomes "2.5". For
// name and payment, null reads as an empty text, but a number or boolean fails the record.
TEST(PanelPaymentMethod, FeesAsTextsAndStrictNames) {
  const PaymentMethod m = PaymentMethod::fromJson(parse(
      R"({"id":"7","name":"Card","payment":"Stripe","icon":null,"handling_fee_fixed":100,"handling_fee_percent":2.5})"));
  // The expected value is filled by position, so it depends on the order in which PaymentMethod
  // declares its members.
  EXPECT_EQ(m, (PaymentMethod{7, "Card", "Stripe", std::nullopt, QString("100"), QString("2.5")}));
  EXPECT_EQ(PaymentMethod::fromJson(m.toJson()), m);
  EXPECT_EQ(PaymentMethod::fromJson(parse(R"({"name":null,"payment":null})")).name, "");
  for (const char* json : {R"({"name":5})", R"({"payment":true})"}) {
    SCOPED_TRACE(json);
    EXPECT_TRUE(fails([&] { PaymentMethod::fromJson(parse(json)); }));
  }
}

}  // namespace
}  // namespace qor

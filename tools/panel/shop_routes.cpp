// The shop routes of the test panel in both dialects. They answer as the real
// servers do: v2board with HTTP 500 {"message"} for a refusal, 422 {"message",
// "errors"} for a bad field, 403 for a missing session and 200 {"data"} on
// success; ppanel always with HTTP 200 {"code", "msg", "data"}, code 200 on
// success and the session codes of answers.h.

#include "shop_routes.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include <QUrlQuery>

#include "answers.h"

namespace qor::testpanel {

namespace {

// Fixed base for the dates the shop makes up: seeded orders lie days before it, added orders hours
// after it, and payment is stamped one day after it. Since no clock is read, the same calls give
// the same dates on each run.
constexpr qint64 kSeedTime = 1766800000;

// Dereferences p.shop without a check, so seedShop must have run before a helper or handler here
// is used.
ShopState& shop(TestPanel& p) { return *p.shop; }

// Used to match emails without regard to case; the keys of the shop's accounts are kept in this
// form.
QString lower(const QString& s) { return s.toLower(); }

// The signed-in account of a shop request (the refusal for none: ppNoSession).
const Account* shopUser(TestPanel& p, const Incoming& in) { return p.accountFor(in); }

// Looking up an account without a shop record creates one with default values, so callers get a
// reference to change in place and need no null check.
ShopAccount& shopAccount(TestPanel& p, const Account& a) { return shop(p).accounts[lower(a.email)]; }

QString field(const Incoming& in, const char* name) { return in.field(QString::fromLatin1(name)); }

// A JSON body member as an integer: numbers and whole-number texts.
std::optional<qint64> jsonInt(const Json& body, const char* key) {
  // The const operator[] below needs an existing key, so a body that is no object, or lacks the
  // member, has to leave here.
  if (!body.is_object() || !body.contains(key)) return std::nullopt;
  const Json& v = body[key];
  if (v.is_number_integer()) return v.get<qint64>();
  // A text such as "12" gives 12, while "1.5", "abc" and an empty text give none. A JSON number
  // with a fraction is no integer type and also ends in none.
  if (v.is_string()) {
    bool ok = false;
    const qint64 n = toQString(v.get<std::string>()).toLongLong(&ok);
    if (ok) return n;
  }
  return std::nullopt;
}

// An empty or non-numeric text gives none rather than 0, so the handlers can answer with a field
// error instead of looking up id 0.
std::optional<qint64> formInt(const Incoming& in, const char* name) {
  bool ok = false;
  const qint64 n = field(in, name).toLongLong(&ok);
  return ok ? std::optional<qint64>(n) : std::nullopt;
}

// A missing member and one of another type both give an empty text; a number is not converted.
// Callers test isEmpty() for both cases at once.
QString jsonText(const Json& body, const char* key) {
  return body.is_object() && body.contains(key) && body[key].is_string() ? toQString(body[key].get<std::string>())
                                                                         : QString();
}

// --- Catalogue ---------------------------------------------------------------------

const Json* v2Plan(TestPanel& p, qint64 id) {
  // The pointer leads into the stored catalogue, not to a copy. Ids are compared as numbers, and
  // an id that is not listed gives null.
  for (const auto& plan : shop(p).v2Plans)
    if (plan["id"] == id) return &plan;
  return nullptr;
}

// These rows have ids of their own, separate from v2Plans: id 2 is "Pro" there and "Annual" here.
// A planId alone therefore does not tell which catalogue it came from.
const Json* ppanelRow(TestPanel& p, qint64 id) {
  for (const auto& row : shop(p).ppanelRows)
    if (row["id"] == id) return &row;
  return nullptr;
}

// The price of a v2board period of a plan; none when the plan does not sell it.
std::optional<qint64> v2Price(const Json& plan, const QString& period) {
  // The period doubles as the key of the price. "month_price" of plan 1 gives 1000, while its
  // "two_year_price" is present but null and gives none.
  const std::string key = toStd(period);
  if (!plan.contains(key) || !plan[key].is_number_integer()) return std::nullopt;
  return plan[key].get<qint64>();
}

// The price of n billing units of a ppanel row, its tier for n applied.
qint64 ppanelPrice(const Json& row, qint64 quantity) {
  double multiplier = 1.0;
  // Rows hold their tiers as an array, as one bare object or as null. The bare object is wrapped
  // in an array and null yields no rounds of the loop, so one loop serves all three.
  const Json& d = row.value("discount", Json::array());
  for (const auto& tier : d.is_object() ? Json::array({d}) : d) {
    // A tier counts only for exactly its quantity, not from it upwards. Row 1 has tiers for 3 and
    // 12: 3 units cost 1000 * 3 * 0.9 = 2700, but 4 units cost the full 4000.
    if (!tier.is_object() || tier.value("quantity", 0) != quantity) continue;
    const Json& pct = tier["discount"];
    // The percentage is what remains to be paid, and it may be a number or a text: row 2 holds
    // "85" for two units, which gives 9600 * 2 * 0.85 = 16320.
    const double p = pct.is_number() ? pct.get<double>() : toQString(pct.get<std::string>()).toDouble();
    // A percentage of zero or below, or a text that does not parse, leaves the full price
    // standing.
    if (p > 0) multiplier = p / 100.0;
    break;
  }
  return qint64(std::round(double(row.value("unit_price", 0)) * double(quantity) * multiplier));
}

// The localised name of a ppanel row for a request language.
Json localisedRow(const Json& row, const QString& language) {
  // Works on a copy, because the stored row must keep both names for later requests. A language
  // beginning with "zh", such as "zh-CN", picks the Chinese name; others, and an empty one, get
  // the English name.
  Json out = row;
  const bool chinese = language.startsWith(QLatin1String("zh"));
  out["name"] = row["names"][chinese ? "zh" : "en"];
  // The pair of names is the shop's own storage and no part of the answer.
  out.erase("names");
  return out;
}

// Tells whether the account owns at least one order in the given status; placeOrder asks it for 0
// (waiting for payment) and 1 (being opened).
bool hasPendingOrder(TestPanel& p, const Account& a, int status) {
  return std::any_of(shop(p).orders.begin(), shop(p).orders.end(),
                     [&](const ShopOrder& o) { return lower(o.email) == lower(a.email) && o.status == status; });
}

// The owner is part of the match, so an order of another account looks the same as one that does
// not exist. The result is the stored order itself, and changes through it last.
ShopOrder* findOrder(TestPanel& p, const Account& a, const QString& tradeNo) {
  for (auto& o : shop(p).orders)
    if (o.tradeNo == tradeNo && lower(o.email) == lower(a.email)) return &o;
  return nullptr;
}

// Id 0, which stands for no method chosen, matches none of the seeded methods and gives null;
// callers use that to leave out the fee and the payment details.
const Json* paymentMethod(TestPanel& p, qint64 id) {
  for (const auto& m : shop(p).paymentMethods)
    if (m["id"] == id) return &m;
  return nullptr;
}

// Type 1 takes off a fixed sum, capped at the price so that the amount cannot drop below zero: 500
// off 300 takes 300. Other types are a percentage with the fraction cut off: 10 percent of 1005 is
// 100. A null coupon takes nothing.
qint64 couponDiscount(const Json& coupon, qint64 price) {
  if (coupon.is_null()) return 0;
  const qint64 value = coupon["value"].get<qint64>();
  return coupon["type"] == 1 ? std::min(value, price) : price * value / 100;
}

// A coupon that applies to the plan, or a refusal text.
std::variant<Json, QString> usableCoupon(TestPanel& p, const QString& code, qint64 planId) {
  // Spaces around the code are dropped, but its case counts: " SAVE10 " is found and "save10" is
  // not.
  const std::string key = toStd(code.trimmed());
  if (!shop(p).coupons.contains(key)) return QStringLiteral("优惠券无效");
  const Json& c = shop(p).coupons[key];
  // The limit lists plan ids as texts, so the id is turned into a text before the search; a number
  // would not equal "2". A null or empty list means the coupon fits all plans.
  const Json& limit = c["limit_plan_ids"];
  if (limit.is_array() && !limit.empty() &&
      std::find(limit.begin(), limit.end(), Json(toStd(QString::number(planId)))) == limit.end())
    return QStringLiteral("该订阅无法使用此优惠码");
  return c;
}

// Gives the order its number and date and stores it. The returned reference is to the stored
// order, so later steps such as the fee or the payment change the shop's own record.
ShopOrder& addOrder(TestPanel& p, ShopOrder o) {
  // The counter is padded to twelve digits and is shared with the seeded orders, so numbers do not
  // repeat: a counter of 7 gives 2026000000000007.
  o.tradeNo = QStringLiteral("2026%1").arg(shop(p).nextOrder++, 12, 10, QLatin1Char('0'));
  // Each order is dated one hour per order already stored, so later ones carry later dates. After
  // the six seeded orders the next is at kSeedTime + 21600. The size must be read before the push.
  o.createdAt = kSeedTime + 3600 * qint64(shop(p).orders.size());
  shop(p).orders.push_back(std::move(o));
  return shop(p).orders.back();
}

// Opens what an order paid for.
void complete(TestPanel& p, ShopOrder& o) {
  // The status and payment date are set before the account is looked up, so an order whose email
  // has no account is still marked paid and merely opens nothing.
  o.status = 3;
  o.paidAt = kSeedTime + 86400;
  Account* a = p.findAccount(o.email);
  if (!a) return;
  // Both tests are needed: v2board names its recharge "deposit", while the ppanel one has the
  // period "ppanel_recharge" and is known by type 4. Only the amount is credited, not the handling
  // fee.
  if (o.period == QLatin1String("deposit") || o.type == 4) {
    a->balance += o.amount;
    return;
  }
  // A plan bought (not a traffic reset) becomes the subscription's plan, as a panel
  // opens the subscription once the order is paid.
  if (o.period == QLatin1String("reset_price") || o.planId <= 0) return;
  QString name;
  if (const Json* plan = v2Plan(p, o.planId)) name = toQString(plan->value("name", std::string()));
  if (name.isEmpty())
    if (const Json* row = ppanelRow(p, o.planId)) name = toQString(row->value("name", std::string()));
  // Without a name the subscription is left alone, so its plan id and plan name change together or
  // not at all.
  if (name.isEmpty()) return;
  a->subscription.planId = o.planId;
  a->subscription.planName = name;
}

// --- Orders in the two shapes --------------------------------------------------------

Json v2OrderJson(TestPanel& p, const ShopOrder& o, bool detail) {
  // Null for a recharge or an unlisted plan; the "plan" member is then null instead of missing.
  // Zero in the payment id, fee, discount and payment date likewise means "none" and is sent as
  // null.
  const Json* plan = v2Plan(p, o.planId);
  // The amount already has the discount taken off, and total_amount adds the fee. Plan 1 for a
  // month with SAVE10 has a discount of 100 and an amount of 900; method 1 adds 100 + 22.5,
  // rounded to 123, so the total is 1023. A traffic reset, type 3 in the shop, is sent as type 4.
  Json j = {{"invite_user_id", nullptr},
            {"plan_id", o.planId},
            {"coupon_id", o.couponCode.isEmpty() ? Json(nullptr) : Json(1)},
            {"payment_id", o.paymentId ? Json(o.paymentId) : Json(nullptr)},
            {"type", o.type == 3 ? 4 : o.type},
            {"period", toStd(o.period)},
            {"trade_no", toStd(o.tradeNo)},
            {"callback_no", o.paidAt ? Json(toStd(QStringLiteral("cb") + o.tradeNo)) : Json(nullptr)},
            {"total_amount", o.amount + o.handling},
            {"handling_amount", o.handling ? Json(o.handling) : Json(nullptr)},
            {"discount_amount", o.discount ? Json(o.discount) : Json(nullptr)},
            {"surplus_amount", nullptr},
            {"refund_amount", nullptr},
            {"balance_amount", nullptr},
            {"surplus_order_ids", nullptr},
            {"status", o.status},
            {"commission_status", 0},
            {"commission_balance", 0},
            {"actual_commission_balance", nullptr},
            {"paid_at", o.paidAt ? Json(o.paidAt) : Json(nullptr)},
            {"created_at", o.createdAt},
            {"updated_at", o.createdAt},
            {"plan", plan ? *plan : Json(nullptr)}};
  if (detail) {
    // The id is the order's position in the shop's list, counted from 1. It is found by pointer
    // distance, so o must be an element of that list and not a copy.
    Json out = {{"id", shop(p).orders.empty() ? 0 : &o - &shop(p).orders.front() + 1}, {"user_id", 1}};
    out.update(j);
    out["try_out_plan_id"] = 0;
    return out;
  }
  return j;
}

// Maps the shop's statuses, which follow v2board, to ppanel's: 0, 1 and 2 move up by one, and 3 as
// well as 4 become 5.
int ppanelStatus(int v2) {
  switch (v2) {
    case 0:
      return 1;
    case 1:
      return 2;
    case 2:
      return 3;
    default:
      return 5;
  }
}

Json ppanelOrderJson(TestPanel& p, const ShopOrder& o) {
  // The id needs o to be an element of the shop's list, as in v2OrderJson. The price is the sum
  // before the coupon; a quantity tier is already worked into it, hence the fixed discount of 0.
  // Unlike total_amount of the other dialect, the amount leaves out the fee, which stands in
  // fee_amount.
  Json j = {{"id", &o - &shop(p).orders.front() + 1},
            {"user_id", 1},
            {"order_no", toStd(o.tradeNo)},
            {"type", o.type},
            {"quantity", o.quantity},
            {"price", o.amount + o.discount},
            {"amount", o.amount},
            {"discount", 0},
            {"coupon", toStd(o.couponCode)},
            {"coupon_discount", o.discount},
            {"fee_amount", o.handling},
            {"trade_no", o.paidAt ? toStd(QStringLiteral("cb") + o.tradeNo) : std::string()},
            {"status", ppanelStatus(o.status)},
            {"subscribe_id", o.planId},
            {"created_at", o.createdAt},
            {"updated_at", o.createdAt}};
  // The "payment" and "subscribe" members are left out when nothing matches, for example the row
  // of a recharge, rather than sent as null.
  if (const Json* m = paymentMethod(p, o.paymentId))
    j["payment"] = {{"id", o.paymentId}, {"name", (*m)["name"]}, {"platform", (*m)["payment"]}};
  if (const Json* row = ppanelRow(p, o.planId)) j["subscribe"] = localisedRow(*row, QStringLiteral("en"));
  return j;
}

// --- Shared steps ---------------------------------------------------------------------

// A new plan order, or the refusal text of either dialect.
std::variant<ShopOrder*, QString> placeOrder(TestPanel& p, const Account& a, ShopOrder o, qint64 price,
                                             const QString& coupon, bool ppanel) {
  // An account may have one open order at a time, whether waiting or opening, and recharges count
  // too. This comes before the coupon check, so an account with an open order gets this refusal
  // even with a bad code.
  if (hasPendingOrder(p, a, 0) || hasPendingOrder(p, a, 1)) {
    if (!ppanel) return QStringLiteral("您有未付款或开通中的订单，请稍后再试或将其取消");
    return hasPendingOrder(p, a, 0) ? QStringLiteral("您有未付款的订单，请先支付或取消")
                                    : QStringLiteral("您有开通中的订单，请稍后再试");
  }
  // A coupon of spaces counts as no coupon. Otherwise an unusable one ends here, before anything
  // is stored, so a refusal leaves no order behind.
  if (!coupon.trimmed().isEmpty()) {
    auto c = usableCoupon(p, coupon, o.planId);
    if (auto* refusal = std::get_if<QString>(&c)) return *refusal;
    o.discount = couponDiscount(std::get<Json>(c), price);
    o.couponCode = coupon.trimmed();
  }
  // The caller fills in plan, period, type and quantity; owner and amount are set here. The price
  // passed in is the one before the coupon: 2700 with SAVE10 is stored as discount 270 and amount
  // 2430.
  o.email = a.email;
  o.amount = price - o.discount;
  return &addOrder(p, std::move(o));
}

// The fee a method adds to an amount: fixed cents plus a percentage, rounded.
qint64 handlingFee(const Json& method, qint64 amount) {
  // A missing key and a null both end as no fee of that kind. The percentage is read only from a
  // text, as the seeded methods hold it. Method 1 ("2.5" percent plus 100) on 1000 gives 100 + 25
  // = 125; method 2 ("3" percent, no fixed part) gives 30.
  const Json fixed = method.value("handling_fee_fixed", Json());
  const Json percent = method.value("handling_fee_percent", Json());
  const double share = percent.is_string() ? toQString(percent.get<std::string>()).toDouble() : 0.0;
  return (fixed.is_number_integer() ? fixed.get<qint64>() : 0) + qint64(std::round(double(amount) * share / 100.0));
}

// What the checkout of an order with a method answers: kind and target.
struct Target {
  QString kind;  // "qr", "link", "html", "stripe", "balance"
  // A payment address for "qr", "link" and "stripe", a whole HTML form for "html", and the text
  // "true" for "balance".
  QString data;
};
// Callers check first that the order is still waiting for payment, since this function does not
// look at the status and may pay the order at once.
Target checkoutTarget(TestPanel& p, ShopOrder& o, const Json& method) {
  // Method and fee are written to the stored order before the target is built. Checking out again
  // with another method replaces both, so the fee is that of the last method chosen and does not
  // add up.
  o.paymentId = method["id"].get<qint64>();
  o.handling = handlingFee(method, o.amount);
  const QString kind = toQString(method["kind"].get<std::string>());
  const QString pay = p.origin() + QStringLiteral("/pay/") + o.tradeNo;
  if (kind == QLatin1String("qr")) return {kind, QStringLiteral("weixin://wxpay/bizpayurl?pr=") + o.tradeNo};
  if (kind == QLatin1String("html"))
    return {kind, QStringLiteral("<form id=\"pay\" action=\"%1\" method=\"post\"><input type=\"hidden\" "
                                 "name=\"trade_no\" value=\"%2\"></form>"
                                 "<script>document.getElementById('pay').submit()</script>")
                      .arg(pay, o.tradeNo)};
  // The only kind that settles the order on the spot. With too little balance neither the balance
  // nor the order's status changes, yet the answer is the same "true"; the caller has to read the
  // order's status to learn the outcome.
  if (kind == QLatin1String("balance")) {
    // A balance equal to the amount is enough and ends at 0.
    if (Account* a = p.findAccount(o.email); a && a->balance >= o.amount) {
      a->balance -= o.amount;
      complete(p, o);
    }
    return {kind, QStringLiteral("true")};
  }
  // "link" and "stripe" share the panel's own payment page, addressed by the trade number.
  return {kind, pay};
}

// The result is an array read by position: registrations, commission earned in total, commission
// still available, and rate in percent. The demo account gives [3, 4500, 2500, 20]. The first is a
// fixed 3 as soon as the account has an invite code, else 0.
Json inviteStat(TestPanel& p, const Account& a) {
  const ShopAccount& s = shopAccount(p, a);
  qint64 total = 0;
  for (const auto& r : s.commissionLog) total += r["get_amount"].get<qint64>();
  return {qint64(s.inviteCodes.size() ? 3 : 0), total, s.commission, s.referralPercentage};
}

// Moves commission: to the balance, or out as a withdrawal.
std::optional<QString> takeCommission(TestPanel& p, const Account& a, qint64 amount, const QString& content) {
  // Both limits are checked before anything moves, so a refusal leaves the account as it was. An
  // amount equal to the whole commission is allowed.
  ShopAccount& s = shopAccount(p, a);
  if (amount < 1) return QStringLiteral("金额无效");
  if (amount > s.commission) return QStringLiteral("推广佣金余额不足");
  s.commission -= amount;
  // The content decides the way out: this exact text credits the balance, and any other text is
  // recorded as a withdrawal request. From 2500, a transfer of 1000 leaves a commission of 1500
  // and adds 1000 to the balance.
  if (content == QLatin1String("transfer_to_balance")) {
    p.findAccount(a.email)->balance += amount;
  } else {
    shop(p).withdrawals.push_back({{"email", toStd(a.email)}, {"amount", amount}, {"content", toStd(content)}});
  }
  return std::nullopt;
}

// A card works once: it is erased after its value is credited, so a second try gets the same
// refusal as an unknown code. The value must be read before the erase, which invalidates the
// iterator.
std::optional<QString> redeem(TestPanel& p, const Account& a, const QString& code) {
  auto it = shop(p).giftCards.find(code.trimmed());
  if (it == shop(p).giftCards.end()) return QStringLiteral("礼品卡无效或已被使用");
  p.findAccount(a.email)->balance += it->second;
  shop(p).giftCards.erase(it);
  return std::nullopt;
}

// Wraps a handler that needs a signed-in user.
Handler v2User(std::function<Reply(TestPanel&, const Incoming&, const Account&)> fn) {
  // The inner function is captured by value because the returned handler outlives this call.
  // Without a session it is not run at all, so wrapped handlers can rely on an existing account.
  return [fn](TestPanel& p, const Incoming& in) {
    const Account* a = shopUser(p, in);
    return a ? fn(p, in, *a) : v2NoSession();
  };
}
Handler ppUser(std::function<Reply(TestPanel&, const Incoming&, const Account&)> fn) {
  // Works as v2User does, but the refusal is built from the request as well, as ppNoSession takes
  // it.
  return [fn](TestPanel& p, const Incoming& in) {
    const Account* a = shopUser(p, in);
    return a ? fn(p, in, *a) : ppNoSession(p, in);
  };
}

// The total is the number of rows given, so this suits complete lists only; the paged order list
// builds its own answer to keep the full count.
Json listOf(const Json& rows) { return {{"list", rows}, {"total", rows.size()}}; }

}  // namespace

// --- Seed ------------------------------------------------------------------------------

void seedShop(TestPanel& p) {
  // Starts from a fresh state, so seeding again drops earlier orders, used gift cards and
  // check-ins. Pointers to orders of the former state must not be kept across it.
  p.shop = std::make_shared<ShopState>();
  ShopState& s = *p.shop;
  // Builds one v2board plan. A null capacity means no limit and 0 means sold out; show 0 keeps a
  // plan out of the list.
  auto plan = [](qint64 id, const char* name, std::initializer_list<std::pair<const char*, Json>> prices, Json capacity,
                 int show, int sort) {
    Json j = {{"id", id},
              {"group_id", 1},
              {"transfer_enable", 100},
              {"device_limit", 3},
              {"name", name},
              {"speed_limit", nullptr},
              {"show", show},
              {"sort", sort},
              {"renew", 1},
              {"content", "<p>Fast lines</p>"}};
    // Each period key is first set to null and the given prices are then laid over it, so a period
    // that is not sold is present as null rather than missing.
    for (const char* k : {"month_price", "quarter_price", "half_year_price", "year_price", "two_year_price",
                          "three_year_price", "onetime_price", "reset_price"})
      j[k] = nullptr;
    for (const auto& [k, v] : prices) j[k] = v;
    j["reset_traffic_method"] = nullptr;
    j["capacity_limit"] = capacity;
    j["created_at"] = kSeedTime;
    j["updated_at"] = kSeedTime;
    return j;
  };
  // The set covers the cases the routes tell apart: plans with several periods, a one-time price
  // only, sold out (4) and hidden (5).
  s.v2Plans = {plan(1, "Starter",
                    {{"month_price", 1000},
                     {"quarter_price", 2700},
                     {"half_year_price", 5000},
                     {"year_price", 9600},
                     {"reset_price", 500}},
                    nullptr, 1, 1),
               plan(2, "Pro",
                    {{"month_price", 2000},
                     {"year_price", 19200},
                     {"two_year_price", 36000},
                     {"three_year_price", 50000},
                     {"reset_price", 1000}},
                    50, 1, 2),
               plan(3, "Lifetime", {{"onetime_price", 30000}}, 10, 1, 3),
               plan(4, "Sold out", {{"month_price", 800}}, 0, 1, 4),
               plan(5, "Staff", {{"month_price", 100}}, nullptr, 0, 5)};
  // Descriptions in each form operators write: HTML (the default above), a JSON list
  // of features, and an object with a description and features.
  s.v2Plans[1]["content"] =
      R"([{"feature":"200 GB a month"},{"feature":"","label":"5 devices"},"ignored",{"feature":"Streaming lines"}])";
  // This is a text that holds JSON, not a nested object, so a reader of the plan has to parse it
  // once more.
  s.v2Plans[2]["content"] =
      R"({"description":"Pay once, keep it","features":[{"feature":"Every line"},{"feature":"No renewal"}]})";

  // Builds one ppanel row. An inventory of -1 means no limit, 0 is refused as sold out. The price
  // is for one unit_time, and the discount is kept in whatever shape it is given, which
  // ppanelPrice sorts out.
  auto row = [](qint64 id, const char* en, const char* zh, qint64 unitPrice, const char* unit, Json discount,
                qint64 inventory, bool show, int sort) {
    return Json{{"id", id},
                {"names", {{"en", en}, {"zh", zh}}},
                {"description", "<p>Fast lines</p>"},
                {"unit_price", unitPrice},
                {"unit_time", unit},
                {"discount", discount},
                {"replacement", 500},
                {"inventory", inventory},
                {"traffic", 107374182400LL},
                {"speed_limit", 0},
                {"device_limit", 3},
                {"show", show},
                {"sell", true},
                {"sort", sort},
                {"node_group_id", 1},
                {"created_at", kSeedTime},
                {"updated_at", kSeedTime}};
  };
  // The discounts differ in shape on purpose of coverage: arrays, one bare object (row 3), an
  // empty array and null (row 6), with one percentage given as text. Rows 1 and 6 also share the
  // sort value 2.
  s.ppanelRows = {row(1, "Starter", "入门版", 1000, "Month",
                      {{{"quantity", 3}, {"discount", 90}}, {{"quantity", 12}, {"discount", 80}}}, -1, true, 2),
                  row(2, "Annual", "年付版", 9600, "Year",
                      {{{"quantity", 1}, {"discount", 90}}, {{"quantity", 2}, {"discount", "85"}}}, 20, true, 1),
                  row(3, "Weekly", "周付版", 300, "Week", {{"quantity", 4}, {"discount", 50}}, -1, true, 3),
                  row(4, "Sold out", "已售罄", 800, "Month", Json::array(), 0, true, 4),
                  row(5, "Staff", "内部", 100, "Month", Json::array(), -1, false, 5),
                  row(6, "Free", "免费", 0, "Month", nullptr, -1, true, 2)};
  s.ppanelRows[0]["description"] = R"([{"feature":"100 GB a month"},{"feature":"3 devices"}])";
  s.ppanelRows[1]["description"] = R"({"description":"A year at once","features":[{"feature":"Every line"}]})";

  // `kind` says what the checkout answers; the other keys are what the panels list.
  s.paymentMethods = {{{"id", 1},
                       {"name", "Alipay"},
                       {"payment", "AlipayF2F"},
                       {"icon", "https://pay.test/alipay.png"},
                       {"handling_fee_fixed", 100},
                       {"handling_fee_percent", "2.5"},
                       {"kind", "qr"}},
                      {{"id", 2},
                       {"name", "Card"},
                       {"payment", "StripeCheckout"},
                       {"icon", " "},
                       {"handling_fee_fixed", nullptr},
                       {"handling_fee_percent", "3"},
                       {"kind", "stripe"}},
                      {{"id", 3},
                       {"name", "Bank page"},
                       {"payment", "EPay"},
                       {"icon", nullptr},
                       {"handling_fee_fixed", nullptr},
                       {"handling_fee_percent", nullptr},
                       {"kind", "html"}},
                      {{"id", 4},
                       {"name", "Web checkout"},
                       {"payment", "MGate"},
                       {"icon", nullptr},
                       {"handling_fee_fixed", 50},
                       {"handling_fee_percent", nullptr},
                       {"kind", "link"}},
                      {{"id", 5},
                       {"name", "Balance"},
                       {"payment", "balance"},
                       {"icon", nullptr},
                       {"handling_fee_fixed", nullptr},
                       {"handling_fee_percent", nullptr},
                       {"kind", "balance"}}};

  // usableCoupon looks codes up by the outer key, so it must equal the "code" member. SAVE10 is a
  // percentage for any plan; FLAT500 is a fixed sum for plan 2 alone.
  s.coupons = {{"SAVE10",
                {{"id", 1},
                 {"name", "Ten off"},
                 {"code", "SAVE10"},
                 {"type", 2},
                 {"value", 10},
                 {"limit_plan_ids", nullptr},
                 {"limit_period", nullptr},
                 {"started_at", kSeedTime},
                 {"ended_at", 1893456000}}},
               {"FLAT500",
                {{"id", 2},
                 {"name", "Five flat"},
                 {"code", "FLAT500"},
                 {"type", 1},
                 {"value", 500},
                 {"limit_plan_ids", Json::array({"2"})},
                 {"limit_period", nullptr},
                 {"started_at", kSeedTime},
                 {"ended_at", 1893456000}}}};
  // Code and the sum redeem adds to the balance.
  s.giftCards = {{QStringLiteral("GIFT-1000"), 1000}, {QStringLiteral("GIFT-2500"), 2500}};

  // The available commission of 2500 and the log, which adds up to 4500, are independent: a payout
  // lowers the first and leaves the log unchanged.
  ShopAccount demo;
  demo.commission = 2500;
  demo.referCode = QStringLiteral("QORDEMO1");
  demo.inviteCodes = {{{"id", 1},
                       {"user_id", 1},
                       {"code", "QORDEMO1"},
                       {"status", 0},
                       {"pv", 12},
                       {"created_at", kSeedTime},
                       {"updated_at", kSeedTime}}};
  demo.referralPercentage = 20;
  demo.commissionLog = {{{"id", 31},
                         {"trade_no", "2026000000000101"},
                         {"order_amount", 10000},
                         {"get_amount", 2000},
                         {"created_at", kSeedTime}},
                        {{"id", 32},
                         {"trade_no", "2026000000000102"},
                         {"order_amount", 5000},
                         {"get_amount", 1000},
                         {"created_at", kSeedTime + 60}},
                        {{"id", 33},
                         {"trade_no", "2026000000000103"},
                         {"order_amount", 7500},
                         {"get_amount", 1500},
                         {"created_at", kSeedTime + 120}}};
  // Keys must be in lower case, because shopAccount lowers the email before the lookup.
  s.accounts[QStringLiteral("demo@qor.test")] = demo;
  ShopAccount second;
  // Makes both newPeriod routes refuse this account.
  second.hasSubscription = false;
  s.accounts[QStringLiteral("second@qor.test")] = second;

  // Orders in every status: the demo account's history is settled; the second
  // account has one waiting and one opening, so that its new orders are refused.
  auto seed = [&s](const char* email, qint64 planId, const char* period, qint64 amount, int status) {
    // Stores the order directly instead of through addOrder and complete, because history needs
    // dates before kSeedTime and must not change balances or subscriptions, even for orders that
    // count as paid.
    ShopOrder o;
    o.tradeNo = QStringLiteral("2026%1").arg(s.nextOrder++, 12, 10, QLatin1Char('0'));
    o.email = QString::fromLatin1(email);
    o.planId = planId;
    o.period = QString::fromLatin1(period);
    o.amount = amount;
    o.status = status;
    o.type = QString::fromLatin1(period) == QLatin1String("deposit") ? 4 : 1;
    o.quantity = 1;
    // Dates climb day by day with the number of orders stored so far: the first lies ten days
    // before kSeedTime, the sixth five days. The formula is meant for fewer than ten seeded
    // orders.
    o.createdAt = kSeedTime - 86400 * qint64(10 - s.orders.size());
    // Statuses 3 and 4 stand for paid orders, so they get a payment date one minute after
    // creation; the others keep none.
    if (status == 3 || status == 4) o.paidAt = o.createdAt + 60;
    s.orders.push_back(o);
  };
  seed("demo@qor.test", 1, "month_price", 1000, 3);
  seed("demo@qor.test", 2, "year_price", 19200, 2);
  seed("demo@qor.test", 1, "quarter_price", 2700, 4);
  seed("demo@qor.test", 0, "deposit", 5000, 3);
  // These two orders set off the refusal of placeOrder: the first alone would do for either
  // dialect, and the second reaches the "being opened" text of ppanel once the first is cancelled.
  seed("second@qor.test", 1, "month_price", 1000, 0);
  seed("second@qor.test", 2, "month_price", 2000, 1);

  // What the ppanel site data says about withdrawals and the currency.
  p.siteConfig["currency"] = {{"currency_unit", "CNY"}, {"currency_symbol", "¥"}};
  p.siteConfig["withdraw"] = {{"methods", Json::array({"Alipay", "USDT"})}};
}

// --- v2board -------------------------------------------------------------------------------

RouteTable shopV2boardRoutes() {
  // Keys are the method and the path. Handlers check fields first and answer those with v2Invalid;
  // refusals by the shop's rules follow through v2Failure.
  RouteTable t;
  t["GET /user/plan/fetch"] = v2User([](TestPanel& p, const Incoming& in, const Account&) {
    const QString id = in.query.queryItemValue(QStringLiteral("id"));
    // With an id the answer is a single plan, without one it is the list of shown plans. The
    // single lookup does not look at "show". A text that is no number becomes 0, which no seeded
    // plan has, and ends as not found.
    if (!id.isEmpty()) {
      const Json* plan = v2Plan(p, id.toLongLong());
      return plan ? v2Data(*plan) : v2Failure(QStringLiteral("订阅计划不存在"));
    }
    Json shown = Json::array();
    for (const auto& plan : shop(p).v2Plans)
      if (plan["show"] == 1) shown.push_back(plan);
    return v2Data(shown);
  });
  t["POST /user/order/save"] = v2User([](TestPanel& p, const Incoming& in, const Account& a) {
    const QString period = field(in, "period");
    const auto planId = formInt(in, "plan_id");
    // Both fields are checked before the period is looked at, so a deposit must carry a plan_id
    // too, though its value is not used.
    if (period.isEmpty()) return v2Invalid("period", QStringLiteral("The period field is required."));
    if (!planId) return v2Invalid("plan_id", QStringLiteral("The plan id field is required."));
    ShopOrder o;
    o.period = period;
    // A deposit has no plan, price list or coupon: its amount is the price, and type 4 makes
    // complete credit it to the balance.
    if (period == QLatin1String("deposit")) {
      const auto amount = formInt(in, "deposit_amount");
      if (!amount || *amount < 1)
        return v2Invalid("deposit_amount", QStringLiteral("The deposit amount must be at least 1."));
      o.type = 4;
      auto placed = placeOrder(p, a, o, *amount, QString(), false);
      if (auto* refusal = std::get_if<QString>(&placed)) return v2Failure(*refusal);
      return v2Data(toStd(std::get<ShopOrder*>(placed)->tradeNo));
    }
    const Json* plan = v2Plan(p, *planId);
    if (!plan) return v2Failure(QStringLiteral("该订阅不存在"));
    // A null capacity does not equal 0 and passes; only an explicit 0 is sold out.
    if ((*plan)["capacity_limit"] == 0) return v2Failure(QStringLiteral("当前商品已售罄"));
    const auto price = v2Price(*plan, period);
    if (!price) return v2Failure(QStringLiteral("该订阅周期无法进行购买，请选择其他周期"));
    o.planId = *planId;
    // The period decides the type: 3 for a traffic reset, 1 for a plan. The price comes from the
    // plan, never from the request.
    o.type = period == QLatin1String("reset_price") ? 3 : 1;
    auto placed = placeOrder(p, a, o, *price, field(in, "coupon_code"), false);
    if (auto* refusal = std::get_if<QString>(&placed)) return v2Failure(*refusal);
    return v2Data(toStd(std::get<ShopOrder*>(placed)->tradeNo));
  });
  t["GET /user/order/fetch"] = v2User([](TestPanel& p, const Incoming&, const Account& a) {
    Json out = Json::array();
    // Walks the list from the back, so the newest order comes first.
    for (auto it = shop(p).orders.rbegin(); it != shop(p).orders.rend(); ++it)
      if (lower(it->email) == lower(a.email)) out.push_back(v2OrderJson(p, *it, false));
    return v2Data(out);
  });
  t["GET /user/order/detail"] = v2User([](TestPanel& p, const Incoming& in, const Account& a) {
    // The answer is the same for an unknown number and for another account's order.
    const ShopOrder* o = findOrder(p, a, in.query.queryItemValue(QStringLiteral("trade_no")));
    return o ? v2Data(v2OrderJson(p, *o, true)) : v2Failure(QStringLiteral("订单不存在或已过期"));
  });
  t["GET /user/order/check"] = v2User([](TestPanel& p, const Incoming& in, const Account& a) {
    const ShopOrder* o = findOrder(p, a, in.query.queryItemValue(QStringLiteral("trade_no")));
    // Answers the bare status number of the shop, without the order around it.
    return o ? v2Data(o->status) : v2Failure(QStringLiteral("订单不存在"));
  });
  t["POST /user/order/cancel"] = v2User([](TestPanel& p, const Incoming& in, const Account& a) {
    if (field(in, "trade_no").isEmpty())
      return v2Invalid("trade_no", QStringLiteral("The trade no field is required."));
    ShopOrder* o = findOrder(p, a, field(in, "trade_no"));
    if (!o) return v2Failure(QStringLiteral("订单不存在"));
    // Only an order still waiting for payment can be cancelled; one being opened (1) cannot. Once
    // it is at 2, it no longer blocks a new order in placeOrder.
    if (o->status != 0) return v2Failure(QStringLiteral("只可以取消待支付订单"));
    o->status = 2;
    return v2Data(true);
  });
  t["GET /user/order/getPaymentMethod"] = v2User([](TestPanel& p, const Incoming&, const Account&) {
    Json out = Json::array();
    // The loop takes each method by value, so erasing "kind" affects only the answer. The stored
    // method must keep it, as checkoutTarget chooses by it.
    for (Json m : shop(p).paymentMethods) {
      m.erase("kind");
      out.push_back(m);
    }
    return v2Data(out);
  });
  t["POST /user/order/checkout"] = v2User([](TestPanel& p, const Incoming& in, const Account& a) {
    ShopOrder* o = findOrder(p, a, field(in, "trade_no"));
    const auto methodId = formInt(in, "method");
    // The missing field is reported before the missing order, so a request with both faults gets
    // the field error.
    if (!methodId) return v2Invalid("method", QStringLiteral("The method field is required."));
    if (!o) return v2Failure(QStringLiteral("订单不存在或已支付"));
    if (o->status != 0) return v2Failure(QStringLiteral("订单不存在或已支付"));
    const Json* method = paymentMethod(p, *methodId);
    if (!method) return v2Failure(QStringLiteral("支付方式不可用"));
    const Target target = checkoutTarget(p, *o, *method);
    // The target says "true" whether or not the balance sufficed; only status 3, set by complete,
    // shows that the order was paid.
    if (target.kind == QLatin1String("balance")) {
      if (o->status != 3) return v2Failure(QStringLiteral("余额不足"));
      return Reply::json({{"type", -1}, {"data", true}});
    }
    // Type 0 tells the client to draw a QR code from the data. "html", "link" and "stripe" all go
    // out as type 1, whether the data is an address or a form.
    return Reply::json({{"type", target.kind == QLatin1String("qr") ? 0 : 1}, {"data", toStd(target.data)}});
  });
  t["POST /user/coupon/check"] = v2User([](TestPanel& p, const Incoming& in, const Account&) {
    if (field(in, "code").isEmpty()) return v2Invalid("code", QStringLiteral("The code field is required."));
    // Without a plan_id the coupon is tried against plan 0: SAVE10 still passes, while FLAT500,
    // limited to plan 2, is refused.
    auto c = usableCoupon(p, field(in, "code"), formInt(in, "plan_id").value_or(0));
    if (auto* refusal = std::get_if<QString>(&c)) return v2Failure(*refusal);
    return v2Data(std::get<Json>(c));
  });
  t["POST /user/redeemgiftcard"] = v2User([](TestPanel& p, const Incoming& in, const Account& a) {
    // Unlike most routes of this table, the two gift card routes read a JSON body. They differ in
    // the member name and in the shape of the success answer, while redeem does the work for both.
    const QString code = jsonText(in.jsonBody(), "giftcard");
    if (code.isEmpty()) return v2Invalid("giftcard", QStringLiteral("The giftcard field is required."));
    if (auto refusal = redeem(p, a, code)) return v2Failure(*refusal);
    return v2Data(true);
  });
  t["POST /user/gift-card/redeem"] = v2User([](TestPanel& p, const Incoming& in, const Account& a) {
    const QString code = jsonText(in.jsonBody(), "code");
    if (code.isEmpty()) return v2Invalid("code", QStringLiteral("The code field is required."));
    if (auto refusal = redeem(p, a, code)) return v2Failure(*refusal);
    return Reply::json({{"status", "success"}, {"message", "兑换成功"}, {"data", {{"type", "balance"}}}});
  });
  t["POST /user/newPeriod"] = v2User([](TestPanel& p, const Incoming&, const Account& a) {
    // Only the flag is tested; a success changes nothing in the shop.
    if (!shopAccount(p, a).hasSubscription) return v2Failure(QStringLiteral("没有可用的订阅"));
    return v2Data(true);
  });
  t["GET /user/invite/fetch"] = v2User([](TestPanel& p, const Incoming&, const Account& a) {
    return v2Data({{"codes", shopAccount(p, a).inviteCodes}, {"stat", inviteStat(p, a)}});
  });
  t["GET /user/invite/save"] = v2User([](TestPanel& p, const Incoming&, const Account& a) {
    ShopAccount& s = shopAccount(p, a);
    // Codes are limited to five per account, and this route, though a GET, adds one at each call.
    if (s.inviteCodes.size() >= 5) return v2Failure(QStringLiteral("已达到创建数量上限"));
    // The id follows from the number of codes, so it is unique as long as none is removed. The
    // demo account starts with one code, and its next is id 101, "QORNEW101".
    const qint64 id = 100 + qint64(s.inviteCodes.size());
    s.inviteCodes.push_back({{"id", id},
                             {"user_id", 1},
                             {"code", toStd(QStringLiteral("QORNEW%1").arg(id))},
                             {"status", 0},
                             {"pv", 0},
                             {"created_at", kSeedTime},
                             {"updated_at", kSeedTime}});
    return v2Data(true);
  });
  t["GET /user/invite/details"] = v2User([](TestPanel& p, const Incoming&, const Account& a) {
    // The total stands beside "data" at the top level here, which is why the reply is built by
    // hand and not with v2Data.
    const Json& log = shopAccount(p, a).commissionLog;
    return Reply::json({{"data", log}, {"total", log.size()}});
  });
  t["GET /user/comm/config"] = v2User([](TestPanel&, const Incoming&, const Account&) {
    // Fixed values. The withdrawal methods must stay the same as those accepted by
    // /user/ticket/withdraw, and the same as in the site data set by seedShop.
    return v2Data({{"is_telegram", 0},
                   {"telegram_discuss_link", nullptr},
                   {"stripe_pk", nullptr},
                   {"withdraw_methods", Json::array({"Alipay", "USDT"})},
                   {"withdraw_close", 0},
                   {"currency", "CNY"},
                   {"currency_symbol", "¥"},
                   {"commission_distribution_enable", 0}});
  });
  t["POST /user/ticket/withdraw"] = v2User([](TestPanel& p, const Incoming& in, const Account& a) {
    const QString account = field(in, "withdraw_account");
    const QString method = field(in, "withdraw_method");
    if (method.isEmpty()) return v2Invalid("withdraw_method", QStringLiteral("The withdraw method field is required."));
    if (account.isEmpty())
      return v2Invalid("withdraw_account", QStringLiteral("The withdraw account field is required."));
    if (method != QLatin1String("Alipay") && method != QLatin1String("USDT"))
      return v2Failure(QStringLiteral("不支持的提现方式"));
    // A withdrawal takes the whole commission; the request names no amount. With nothing left the
    // amount is 0 and takeCommission refuses it. The text, such as "Alipay: name", cannot equal
    // the transfer marker.
    if (auto refusal = takeCommission(p, a, shopAccount(p, a).commission, method + QStringLiteral(": ") + account))
      return v2Failure(*refusal);
    return v2Data(true);
  });
  t["POST /user/transfer"] = v2User([](TestPanel& p, const Incoming& in, const Account& a) {
    const auto amount = formInt(in, "transfer_amount");
    if (!amount) return v2Invalid("transfer_amount", QStringLiteral("The transfer amount must be an integer."));
    // Kept apart from the check in takeCommission so that a bad amount is a field error, while too
    // little commission remains a plain refusal.
    if (*amount < 1) return v2Invalid("transfer_amount", QStringLiteral("The transfer amount must be at least 1."));
    if (auto refusal = takeCommission(p, a, *amount, QStringLiteral("transfer_to_balance"))) return v2Failure(*refusal);
    return v2Data(true);
  });
  t["GET /user/checkin"] = v2User([](TestPanel& p, const Incoming&, const Account& a) {
    ShopAccount& s = shopAccount(p, a);
    // The flag is not tied to a date: a second call is refused until the shop is seeded again.
    if (s.checkedIn) return v2Failure(QStringLiteral("今日已签到"));
    s.checkedIn = true;
    return Reply::json({{"data", true}, {"message", "签到成功，获得 100 MB 流量"}});
  });
  // --- Commission: the user record carries the commission balance the shop keeps,
  // as the panel's own record does.
  const Handler coreUser = v2boardRoutes().at(QStringLiteral("GET /user/info"));
  // Lets the core handler answer first and only adds to its reply.
  t["GET /user/info"] = [coreUser](TestPanel& p, const Incoming& in) {
    Reply r = coreUser(p, in);
    const Account* a = shopUser(p, in);
    // Parsing with exceptions off gives a discarded value for a bad body, which is no object. Such
    // replies, and refusals without a "data" object, go out unchanged; the core status is kept
    // otherwise.
    Json body = Json::parse(r.body.toStdString(), nullptr, false);
    if (!a || !body.is_object() || !body.contains("data") || !body["data"].is_object()) return r;
    body["data"]["commission_balance"] = shopAccount(p, *a).commission;
    return Reply::json(body, r.status);
  };
  return t;
}

// --- ppanel -------------------------------------------------------------------------------

RouteTable shopPpanelRoutes() {
  // Refusals here go through ppRefused with a code of their own for each kind, where the v2board
  // table tells them apart by text alone.
  RouteTable t;
  // The core user record with the referral fields of the shop added.
  const Handler coreUser = ppanelRoutes().at(QStringLiteral("GET /public/user/info"));
  t["GET /public/user/info"] = [coreUser](TestPanel& p, const Incoming& in) {
    // Same pattern as the v2board user route: the core reply is extended only if it holds a "data"
    // object, and a refusal passes through as it is.
    Reply r = coreUser(p, in);
    const Account* a = shopUser(p, in);
    Json body = Json::parse(r.body.toStdString(), nullptr, false);
    if (!a || !body.is_object() || !body.contains("data") || !body["data"].is_object()) return r;
    const ShopAccount& s = shopAccount(p, *a);
    body["data"]["commission"] = s.commission;
    body["data"]["refer_code"] = toStd(s.referCode);
    body["data"]["referral_percentage"] = 0;  // the site's rate applies
    body["data"]["created_at"] = kSeedTime;
    body["data"]["updated_at"] = kSeedTime;
    return Reply::json(body, r.status);
  };
  t["GET /public/subscribe/list"] = ppUser([](TestPanel& p, const Incoming& in, const Account&) {
    const QString language = in.query.queryItemValue(QStringLiteral("language"));
    Json rows = Json::array();
    // All rows are sent in stored order, without regard to "show" or "sort": "Annual" has sort 1
    // but comes second, and the hidden "Staff" row is included.
    for (const auto& row : shop(p).ppanelRows) rows.push_back(localisedRow(row, language));
    return ppOk(listOf(rows));
  });
  const auto purchase = [](TestPanel& p, const Account& a, const Json& b, int type) {
    // Both numbers may come as JSON numbers or as texts. A quantity below 1 is refused here,
    // before it could give a zero or negative price.
    const auto planId = jsonInt(b, "subscribe_id");
    const auto quantity = jsonInt(b, "quantity");
    if (!planId || !quantity || *quantity < 1) return ppRefused(400, QStringLiteral("Invalid params"));
    const Json* row = ppanelRow(p, *planId);
    if (!row || !(*row)["sell"].get<bool>()) return ppRefused(61001, QStringLiteral("订阅不存在"));
    // Only 0 is sold out; -1, the sign for no limit, passes.
    if ((*row)["inventory"] == 0) return ppRefused(61002, QStringLiteral("当前商品已售罄"));
    ShopOrder o;
    o.planId = *planId;
    o.quantity = *quantity;
    o.type = type;
    // The quantity is written into the period, "ppanel_q_3" for three units. It equals neither
    // "deposit" nor "reset_price", so complete treats the order as a plan purchase.
    o.period = QStringLiteral("ppanel_q_%1").arg(*quantity);
    // The method is optional at this point; the checkout falls back to a default when none was
    // given.
    if (auto payment = jsonInt(b, "payment")) o.paymentId = *payment;
    auto placed = placeOrder(p, a, o, ppanelPrice(*row, *quantity), jsonText(b, "coupon"), true);
    if (auto* refusal = std::get_if<QString>(&placed)) return ppRefused(61003, *refusal);
    ShopOrder* created = std::get<ShopOrder*>(placed);
    // The fee can only be worked out after placeOrder, since it depends on the amount left after
    // the coupon. Three units of row 1 with SAVE10 leave 2700 - 270 = 2430, and method 1 adds 100
    // + 60.75, rounded to 161.
    if (const Json* m = paymentMethod(p, created->paymentId)) created->handling = handlingFee(*m, created->amount);
    return ppOk({{"order_no", toStd(created->tradeNo)}});
  };
  t["POST /public/order/purchase"] = ppUser(
      [purchase](TestPanel& p, const Incoming& in, const Account& a) { return purchase(p, a, in.jsonBody(), 1); });
  t["POST /public/order/reset"] = ppUser([](TestPanel& p, const Incoming& in, const Account& a) {
    const auto userSubscribeId = jsonInt(in.jsonBody(), "user_subscribe_id");
    if (!userSubscribeId) return ppRefused(400, QStringLiteral("Invalid params"));
    // 11 is the one subscription id accepted. The order is then always for plan 1 at 500, the
    // figure also held as that row's "replacement".
    if (*userSubscribeId != 11) return ppRefused(61004, QStringLiteral("用户订阅不存在"));
    ShopOrder o;
    o.planId = 1;
    o.type = 3;
    // This period keeps complete from changing the subscription's plan.
    o.period = QStringLiteral("reset_price");
    auto placed = placeOrder(p, a, o, 500, QString(), true);
    if (auto* refusal = std::get_if<QString>(&placed)) return ppRefused(61003, *refusal);
    return ppOk({{"order_no", toStd(std::get<ShopOrder*>(placed)->tradeNo)}});
  });
  t["POST /public/order/recharge"] = ppUser([](TestPanel& p, const Incoming& in, const Account& a) {
    const Json b = in.jsonBody();
    const auto amount = jsonInt(b, "amount");
    // jsonInt would also accept a text such as "500"; the last test refuses it, so the amount must
    // be a JSON number. The first test has already made sure that the member exists.
    if (!amount || *amount < 1 || !b["amount"].is_number_integer())
      return ppRefused(400, QStringLiteral("Invalid params"));
    ShopOrder o;
    o.type = 4;
    o.period = QStringLiteral("ppanel_recharge");
    o.paymentId = jsonInt(b, "payment").value_or(0);
    auto placed = placeOrder(p, a, o, *amount, QString(), true);
    if (auto* refusal = std::get_if<QString>(&placed)) return ppRefused(61003, *refusal);
    return ppOk({{"order_no", toStd(std::get<ShopOrder*>(placed)->tradeNo)}});
  });
  t["POST /public/order/pre"] = ppUser([](TestPanel& p, const Incoming& in, const Account&) {
    // Works out a quote and stores nothing, so an open order does not stand in its way.
    const Json b = in.jsonBody();
    const auto planId = jsonInt(b, "subscribe_id");
    const auto quantity = jsonInt(b, "quantity");
    if (!planId || !quantity || *quantity < 1) return ppRefused(400, QStringLiteral("Invalid params"));
    const Json* row = ppanelRow(p, *planId);
    if (!row) return ppRefused(61001, QStringLiteral("订阅不存在"));
    // Three units of row 1 with SAVE10 and method 1: full 3000, price 2700 after the tier, coupon
    // 270, fee 161 on the remaining 2430. The answer is amount 2591 and discount 300. The amount
    // includes the fee here, while that of an order does not.
    const qint64 full = (*row)["unit_price"].get<qint64>() * *quantity;
    const qint64 price = ppanelPrice(*row, *quantity);
    qint64 couponOff = 0;
    if (const QString code = jsonText(b, "coupon"); !code.isEmpty()) {
      auto c = usableCoupon(p, code, *planId);
      if (auto* refusal = std::get_if<QString>(&c)) return ppRefused(61005, *refusal);
      // The coupon is applied to the price after the tier discount, as placeOrder does; the two
      // must agree for the quote to match the order.
      couponOff = couponDiscount(std::get<Json>(c), price);
    }
    qint64 fee = 0;
    // Without a payment id the lookup for 0 finds no method and the fee stays 0.
    if (const Json* m = paymentMethod(p, jsonInt(b, "payment").value_or(0))) fee = handlingFee(*m, price - couponOff);
    return ppOk({{"price", full},
                 {"amount", price - couponOff + fee},
                 {"discount", full - price},
                 {"coupon_discount", couponOff},
                 {"fee_amount", fee},
                 {"gift_amount", 0}});
  });
  t["POST /public/user/coupon/check"] = ppUser([](TestPanel& p, const Incoming& in, const Account&) {
    const Json b = in.jsonBody();
    // A missing code becomes an empty text and is refused as an invalid coupon, with no separate
    // answer for the field.
    auto c = usableCoupon(p, jsonText(b, "code"), jsonInt(b, "plan_id").value_or(0));
    if (auto* refusal = std::get_if<QString>(&c)) return ppRefused(61005, *refusal);
    return ppOk(std::get<Json>(c));
  });
  t["GET /public/order/list"] = ppUser([](TestPanel& p, const Incoming& in, const Account& a) {
    // Page and size are raised to at least 1, which also covers missing or unreadable values, as
    // these read as 0. A request without a size therefore gets one row.
    const qint64 page = std::max(1LL, in.query.queryItemValue(QStringLiteral("page")).toLongLong());
    const qint64 size = std::max(1LL, in.query.queryItemValue(QStringLiteral("size")).toLongLong());
    Json mine = Json::array();
    for (auto it = shop(p).orders.rbegin(); it != shop(p).orders.rend(); ++it)
      if (lower(it->email) == lower(a.email)) mine.push_back(ppanelOrderJson(p, *it));
    Json pageRows = Json::array();
    // Pages count from 1: page 2 with size 2 takes indexes 2 and 3 of the newest-first list. A
    // page past the end is empty, while the total still counts all orders of the account.
    for (qint64 i = (page - 1) * size; i < qint64(mine.size()) && i < page * size; ++i) pageRows.push_back(mine[i]);
    return ppOk({{"list", pageRows}, {"total", mine.size()}});
  });
  t["GET /public/order/detail"] = ppUser([](TestPanel& p, const Incoming& in, const Account& a) {
    const ShopOrder* o = findOrder(p, a, in.query.queryItemValue(QStringLiteral("order_no")));
    return o ? ppOk(ppanelOrderJson(p, *o)) : ppRefused(61006, QStringLiteral("订单不存在"));
  });
  t["POST /public/order/close"] = ppUser([](TestPanel& p, const Incoming& in, const Account& a) {
    // This route and the checkout read "orderNo", while the detail route and the answers use
    // "order_no".
    ShopOrder* o = findOrder(p, a, jsonText(in.jsonBody(), "orderNo"));
    if (!o) return ppRefused(61006, QStringLiteral("订单不存在"));
    if (o->status != 0) return ppRefused(61007, QStringLiteral("只可以关闭待支付订单"));
    o->status = 2;
    return ppOk();
  });
  const Handler methods = ppUser([](TestPanel& p, const Incoming&, const Account&) {
    Json rows = Json::array();
    for (const auto& m : shop(p).paymentMethods) {
      // These two kinds are left out because the ppanel checkout answers with a QR code, a Stripe
      // part or an address, and has no form for an HTML page or a balance payment.
      if (m["kind"] == "html" || m["kind"] == "balance") continue;
      rows.push_back({{"id", m["id"]},
                      {"name", m["name"]},
                      {"platform", m["payment"]},
                      {"icon", m["icon"]},
                      {"fee_mode", 1},
                      {"fee_percent", m["handling_fee_percent"].is_string()
                                          ? Json(toQString(m["handling_fee_percent"].get<std::string>()).toDouble())
                                          : Json(0)},
                      {"fee_amount", m["handling_fee_fixed"].is_null() ? Json(0) : m["handling_fee_fixed"]}});
    }
    return ppOk(listOf(rows));
  });
  // One handler serves both paths, so the two lists cannot drift apart.
  t["GET /public/portal/payment-method"] = methods;
  t["GET /public/user/order/getPaymentMethod"] = methods;
  t["POST /public/portal/order/checkout"] = ppUser([](TestPanel& p, const Incoming& in, const Account& a) {
    ShopOrder* o = findOrder(p, a, jsonText(in.jsonBody(), "orderNo"));
    if (!o || o->status != 0) return ppRefused(61006, QStringLiteral("订单不存在或已支付"));
    // The method comes from the order, not from the request. An order placed without one uses
    // method 4, whose kind "link" leads to the panel's payment page.
    const Json* method = paymentMethod(p, o->paymentId ? o->paymentId : 4);
    // The fee is worked out again here, which also gives recharge and reset orders theirs, as
    // those are placed without one.
    const Target target = checkoutTarget(p, *o, *method);
    if (target.kind == QLatin1String("qr")) return ppOk({{"qr_code", toStd(target.data)}});
    if (target.kind == QLatin1String("stripe"))
      return ppOk({{"type", "stripe"}, {"stripe", {{"url", toStd(target.data)}, {"client_secret", "cs_test"}}}});
    return ppOk({{"type", "url"}, {"checkout_url", toStd(target.data)}});
  });
  t["POST /public/user/redeemgiftcard"] = ppUser([](TestPanel& p, const Incoming& in, const Account& a) {
    // A missing code arrives as an empty text, matches no seeded card and gets the refusal for an
    // invalid one.
    if (auto refusal = redeem(p, a, jsonText(in.jsonBody(), "giftcard"))) return ppRefused(62001, *refusal);
    return ppOk(true);
  });
  t["POST /public/user/gift-card/redeem"] = ppUser([](TestPanel& p, const Incoming& in, const Account& a) {
    if (auto refusal = redeem(p, a, jsonText(in.jsonBody(), "code"))) return ppRefused(62001, *refusal);
    // Built by hand because this answer carries "status" and "message" at the top level and no
    // "data".
    return Reply::json({{"code", 200}, {"msg", "success"}, {"status", "success"}, {"message", "兑换成功"}});
  });
  t["POST /public/user/newPeriod"] = ppUser([](TestPanel& p, const Incoming&, const Account& a) {
    if (!shopAccount(p, a).hasSubscription) return ppRefused(61008, QStringLiteral("没有可用的订阅"));
    return ppOk(true);
  });
  t["GET /public/user/affiliate/count"] = ppUser([](TestPanel& p, const Incoming&, const Account& a) {
    // Positions 0 and 1 of inviteStat; a change of its order has to be followed here.
    const Json stat = inviteStat(p, a);
    return ppOk({{"registers", stat[0]}, {"total_commission", stat[1]}});
  });
  t["GET /public/user/commission_log"] = ppUser([](TestPanel& p, const Incoming&, const Account& a) {
    Json rows = Json::array();
    for (const auto& r : shopAccount(p, a).commissionLog)
      rows.push_back({{"order_no", r["trade_no"]},
                      {"amount", r["get_amount"]},
                      {"order_amount", r["order_amount"]},
                      {"timestamp", r["created_at"].get<qint64>() * 1000}});
    return ppOk(listOf(rows));
  });
  t["POST /public/user/commission_withdraw"] = ppUser([](TestPanel& p, const Incoming& in, const Account& a) {
    const Json b = in.jsonBody();
    // Only a JSON number is taken as the amount, not a text. Its range is left to takeCommission,
    // so 0 gives code 63001 and not 400.
    if (!b.contains("amount") || !b["amount"].is_number_integer())
      return ppRefused(400, QStringLiteral("Invalid params"));
    // The content chooses between the two uses of this route: "transfer_to_balance" moves the sum
    // to the balance, anything else, even an empty text, records a withdrawal.
    if (auto refusal = takeCommission(p, a, b["amount"].get<qint64>(), jsonText(b, "content")))
      return ppRefused(63001, *refusal);
    return ppOk();
  });
  t["GET /public/user/checkin"] = ppUser([](TestPanel& p, const Incoming&, const Account& a) {
    // Shares the flag with the v2board check-in, so one call through either dialect uses it up.
    ShopAccount& s = shopAccount(p, a);
    if (s.checkedIn) return ppRefused(64001, QStringLiteral("今日已签到"));
    s.checkedIn = true;
    return ppOk(true);
  });
  return t;
}

// --- Controls -------------------------------------------------------------------------------

RouteTable shopControlRoutes() {
  // These routes are not wrapped in v2User or ppUser: they need no session and reach the orders
  // and accounts of all users.
  RouteTable t;
  // Moves an order to a status (0..4), as a payment gateway or an operator would.
  t["POST /order-status"] = [](TestPanel& p, const Incoming& in) {
    const Json b = in.jsonBody();
    for (auto& o : shop(p).orders)
      if (o.tradeNo == jsonText(b, "trade_no")) {
        const int status = b.value("status", 0);
        // Only 3 goes through complete, which credits or opens what was bought. The other statuses
        // change the number alone and undo nothing, so balance, plan and payment date stay as they
        // are.
        if (status == 3) complete(p, o);
        o.status = status;
        return Reply::json({{"ok", true}});
      }
    return Reply::json({{"ok", false}}, 404);
  };
  // Balances, commissions, orders, withdrawals and unused gift cards, for checks.
  t["GET /state"] = [](TestPanel& p, const Incoming&) {
    Json accounts = Json::object();
    for (const auto& a : p.accounts) {
      // Reading an account's shop record creates it if need be, so accounts the seed did not cover
      // are listed too, with default values.
      const ShopAccount& s = shop(p).accounts[lower(a.email)];
      accounts[toStd(lower(a.email))] = {
          {"balance", a.balance}, {"commission", s.commission}, {"invite_codes", s.inviteCodes.size()}};
    }
    Json orders = Json::array();
    for (const auto& o : shop(p).orders)
      orders.push_back({{"trade_no", toStd(o.tradeNo)},
                        {"email", toStd(o.email)},
                        {"plan_id", o.planId},
                        {"period", toStd(o.period)},
                        {"quantity", o.quantity},
                        {"type", o.type},
                        {"amount", o.amount},
                        {"discount", o.discount},
                        {"handling", o.handling},
                        {"status", o.status},
                        {"payment_id", o.paymentId}});
    Json cards = Json::array();
    for (const auto& [code, cents] : shop(p).giftCards) cards.push_back(toStd(code));
    return Reply::json(
        {{"accounts", accounts}, {"orders", orders}, {"withdrawals", shop(p).withdrawals}, {"gift_cards", cards}});
  };
  t["PUT /subscription"] = [](TestPanel& p, const Incoming& in) {
    const Json b = in.jsonBody();
    // An account without a shop record gets one here, and a missing "active" counts as true. The
    // flag is what the newPeriod routes test.
    shop(p).accounts[lower(jsonText(b, "email"))].hasSubscription = b.value("active", true);
    return Reply::json({{"ok", true}});
  };
  return t;
}

// --- For the payment pages ------------------------------------------------------------------

ShopOrder* findShopOrder(TestPanel& p, const QString& tradeNo) {
  // Unlike findOrder, this looks by trade number alone, since a payment page has no signed-in
  // account to compare with.
  for (auto& o : shop(p).orders)
    if (o.tradeNo == tradeNo) return &o;
  return nullptr;
}

// Skips the checks of placeOrder for open orders and coupons, so the caller must have set the
// email, amount and status. The number and date given are overwritten.
ShopOrder& addShopOrder(TestPanel& p, ShopOrder order) { return addOrder(p, std::move(order)); }

// The order should be one returned by findShopOrder or addShopOrder; with a copy the balance or
// plan would change but the stored order would stay unpaid.
void payShopOrder(TestPanel& p, ShopOrder& order) { complete(p, order); }

}  // namespace qor::testpanel

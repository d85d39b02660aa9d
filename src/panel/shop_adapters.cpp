/*
 * Turns the JSON a ppanel server sends for plans, orders, checkouts, payment methods, invitations
 * and commissions into the older field layout, and derives prices, period keys and checkout types
 * on the way. The small readers at the top absorb absent, null and unreadable fields, and the
 * adapters below are built on them. Catalogue rows and the plan nested in an order both go through
 * subscribeRowToLegacyPlanJson, which takes its prices from priceForMonths and
 * subscribeBillingOptionsFromRow. No mutable state is shared, so the functions need no order of
 * calls. Bad input mostly ends as a default, a null or an empty optional;
 * checkoutResultFromEnvelope also throws the server's own failure message.
 */
#include "panel/shop_adapters.h"

#include <algorithm>
#include <cmath>

#include <QRegularExpression>
#include <QUrl>

#include "l10n/app_localizations.h"
#include "l10n/messages.h"
#include "models/panel/shop.h"
#include "panel/api_service.h"
#include "panel/ppanel_adapters.h"

namespace qor::panel {

namespace {

// The pointer refers into obj, so it holds only while obj lives and that entry is not erased. A
// non-object gives nullptr, which lets callers probe any value without checking its kind first.
const Json* member(const Json& obj, const char* key) {
  if (!obj.is_object()) return nullptr;
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

// Absent and null count as the same thing. Zero, false and an empty string are present.
bool present(const Json* v) { return v && !v->is_null(); }

// A value read by the ppanel integer rule; none when absent or unreadable.
std::optional<qint64> intAt(const Json& obj, const char* key) {
  const Json* v = member(obj, key);
  return present(v) ? PpanelAdapters::ni(*v) : std::nullopt;
}

// Keeps the key in the output with a null value, where skipping it would drop the key altogether.
Json intOrNull(const std::optional<qint64>& v) { return v ? Json(*v) : Json(nullptr); }

// A present, non-null value as text; none otherwise.
std::optional<QString> textAt(const Json& obj, const char* key) {
  const Json* v = member(obj, key);
  if (!present(v)) return std::nullopt;
  return textForm(*v);
}

// "A, else B": B only when A is absent or null.
const Json* elseKey(const Json& obj, const char* a, const char* b) {
  // The choice looks only at presence, not at content: a 0 under the first key wins over a 500
  // under the second, and an unreadable value under the first key does not bring in the second
  // either.
  const Json* v = member(obj, a);
  return present(v) ? v : member(obj, b);
}

std::optional<qint64> intOf(const Json* v) { return present(v) ? PpanelAdapters::ni(*v) : std::nullopt; }

// Halves move away from zero: 2.5 becomes 3 and -2.5 becomes -3.
qint64 roundHalfAway(double v) { return qint64(std::round(v)); }

double twoDecimals(double v) { return std::round(v * 100.0) / 100.0; }

std::optional<QString> unitTextOf(const Json& row) {
  // An empty text under the first spelling does not end the search; the second spelling is still
  // tried.
  for (const char* key : {"unit_time", "unitTime"})
    if (auto t = textAt(row, key); t && !t->isEmpty()) return t;
  return std::nullopt;
}

// The row's tiers as a list of objects.
std::vector<Json> discountTiers(const Json& row) {
  // The server's value may be one tier object or an array of them; a lone object becomes a list of
  // one, and array entries that are not objects are dropped. The tiers are copies, independent of
  // the row.
  const Json* d = member(row, "discount");
  std::vector<Json> out;
  if (!present(d)) return out;
  if (d->is_object()) out.push_back(*d);
  if (d->is_array())
    for (const auto& e : *d)
      if (e.is_object()) out.push_back(e);
  return out;
}

// The figure is the percentage still to be paid, not the percentage taken off: 85 means the
// customer pays 85 of 100. It may come as a number or as text such as "85"; text like "85%" does
// not parse and gives none.
std::optional<double> payPercentOf(const Json& tier) {
  const Json* d = member(tier, "discount");
  if (!present(d)) return std::nullopt;
  if (d->is_number()) return d->get<double>();
  bool ok = false;
  const double v = textForm(*d).trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

// 85 gives 0.85. A missing, zero or negative percentage gives 1.0, so a malformed tier charges the
// full price and never makes a plan free.
double multiplierOf(std::optional<double> p) { return p && *p > 0 ? *p / 100.0 : 1.0; }

// The period price for n months: the unit price per month, with the first tier
// that covers exactly n months applied.
std::optional<qint64> priceForMonths(const Json& row, qint64 n) {
  if (n < 1) return std::nullopt;
  const qint64 unitPrice = intAt(row, "unit_price").value_or(0);
  // A row without a positive unit price yields 0 and not none; none is kept for an impossible
  // month count.
  if (unitPrice < 1) return 0;
  const int perUnit = PpanelAdapters::monthsPerBillingUnit(unitTextOf(row));
  double multiplier = 1.0;
  for (const auto& tier : discountTiers(row)) {
    const auto q = intAt(tier, "quantity");
    if (!q || *q < 1) continue;
    // Tier quantities count billing units, so they are converted to months before the comparison:
    // a quantity of 2 on a quarterly plan covers 6 months. When the unit has no month length (0),
    // the quantity is compared as it stands.
    if ((perUnit > 0 ? *q * perUnit : *q) != n) continue;
    multiplier = multiplierOf(payPercentOf(tier));
    break;
  }
  // With a monthly unit price of 1000 and a tier of quantity 3 at 90, n = 3 gives 1000 * 3 * 0.9 =
  // 2700, while n = 6 finds no tier and gives 6000.
  return roundHalfAway(double(unitPrice) * double(n) * multiplier);
}

Json textOrNull(const std::optional<QString>& t) { return t ? Json(toStd(*t)) : Json(nullptr); }

}  // namespace

// An integer passes through unchanged, so the result is not limited to 0 and 1. Of the words,
// "link" and "url" read as 1 and "qrcode" and "qr" as 0, matched exactly and with case. Null,
// other words and numbers too large for 64 bits all read as 1.
qint64 CheckoutPaymentType::read(const Json& j) {
  if (j.is_number_integer()) return j.get<qint64>();
  const QString text = j.is_null() ? QString() : textForm(j);
  if (text == QLatin1String("link") || text == QLatin1String("url")) return 1;
  if (text == QLatin1String("qrcode") || text == QLatin1String("qr")) return 0;
  // Only a plain signed whole number goes on to the conversion; "0.0" or " 0" fails here and reads
  // as 1.
  static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
  if (!decimal.match(text).hasMatch()) return 1;
  bool ok = false;
  const qint64 value = text.toLongLong(&ok);
  return ok ? value : 1;
}

// In place of an address or QR content, the data may be just a word saying that the order is
// already paid. The whole text must match, in any letter case.
bool Checkout::isPaidMarker() const {
  const QString d = data.toLower();
  return d == QLatin1String("true") || d == QLatin1String("1") || d == QLatin1String("success");
}

// Gives none for a failed envelope as well as for a successful one whose data is not an object, so
// the caller cannot tell the two apart from the result.
std::optional<PpanelOrderPre> PpanelOrderPre::fromEnvelope(const Json& body) {
  if (!body.is_object() || !PpanelAdapters::isOkEnvelope(body)) return std::nullopt;
  const Json* data = member(body, "data");
  if (!data || !data->is_object()) return std::nullopt;
  return qor::fromJson<PpanelOrderPre>(*data);
}

// Works on digits alone, so no binary fraction can shift a cent. Signs, thousands separators and a
// leading point are refused. At most 15 whole digits are accepted, which keeps the multiplication
// by 100 well inside 64 bits.
std::optional<qint64> centsFromAmountText(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral("^(\\d{1,15})(?:\\.(\\d*))?$"));
  const auto m = pattern.match(text.trimmed());
  if (!m.hasMatch()) return std::nullopt;
  // The padding guarantees three digits to read, even when there is no fraction: "0.5" becomes
  // "5000" and gives 50 cents.
  const QString fraction = m.captured(2) + QStringLiteral("000");
  qint64 cents = m.captured(1).toLongLong() * 100 + fraction.left(2).toLongLong();
  // The third decimal alone decides the rounding: "12.345" gives 1234 and then 1235, while
  // "12.3449" stays at 1234.
  if (fraction.at(2) >= QLatin1Char('5')) ++cents;
  return cents;
}

// The server's message is free text, so it is searched both for fixed Chinese wordings and for the
// current language's own. The empty check matters because every string contains the empty string,
// and one blank translation would mark every message as a pending order.
bool messageIndicatesPendingOrder(const QString& message) {
  for (const QString& s :
       {QStringLiteral("未付款"), QStringLiteral("开通中"), l10n().orderUnpaid(), l10n().openingService()})
    if (!s.isEmpty() && message.contains(s)) return true;
  return false;
}

namespace PpanelAdapters {

// --- Period keys -------------------------------------------------------------------

namespace {
// Read in both directions: periodTypeToQuantity looks a key up to get its months, and the plan
// conversion walks the whole table to fill one price per key. A new entry therefore also adds a
// field to every converted plan.
constexpr std::pair<const char*, qint64> kPeriodMonths[] = {{"month_price", 1},     {"quarter_price", 3},
                                                            {"half_year_price", 6}, {"year_price", 12},
                                                            {"two_year_price", 24}, {"three_year_price", 36}};
}

QString ppanelQuantityToPeriodType(qint64 quantity) {
  // The qualification is needed: the bare name would find this function itself and recurse without
  // end.
  return qor::PpanelAdapters::ppanelQuantityToPeriodType(quantity);
}

std::optional<qint64> ppanelPeriodTypeToQuantity(const QString& key) {
  static const QString prefix = QStringLiteral("ppanel_q_");
  if (!key.startsWith(prefix)) return std::nullopt;
  const auto n = wholeNumberText(key.mid(prefix.size()));
  // A quantity below 1 is refused, so "ppanel_q_0" gives none although its prefix is right.
  if (!n || *n < 1) return std::nullopt;
  return n;
}

std::optional<qint64> periodTypeToQuantity(const QString& key) {
  // The prefixed form is tried first and the fixed keys second, so "half_year_price" gives 6 from
  // the table. Any other key gives none.
  if (auto q = ppanelPeriodTypeToQuantity(key)) return q;
  for (const auto& [k, months] : kPeriodMonths)
    if (key == QLatin1String(k)) return months;
  return std::nullopt;
}

// Types 1 and 2 differ only when no quantity of at least 1 is known: then they become "ppanel_new"
// and "ppanel_renew". Types 3 and 4 ignore the quantity. An unknown type without a quantity gives
// an empty string.
QString orderTypeToPeriod(qint64 orderType, std::optional<qint64> quantity) {
  const bool q = quantity && *quantity >= 1;
  switch (orderType) {
    case 1:
      return q ? ppanelQuantityToPeriodType(*quantity) : QStringLiteral("ppanel_new");
    case 2:
      return q ? ppanelQuantityToPeriodType(*quantity) : QStringLiteral("ppanel_renew");
    case 3:
      return QStringLiteral("reset_price");
    case 4:
      return QStringLiteral("ppanel_recharge");
    default:
      return q ? ppanelQuantityToPeriodType(*quantity) : QString();
  }
}

// An explicit quantity of at least 1 wins over the period key; 0 or less is treated as not given.
std::optional<qint64> resolvePurchaseQuantity(std::optional<qint64> quantity, const QString& period) {
  if (quantity && *quantity >= 1) return quantity;
  return periodTypeToQuantity(period);
}

// --- Plans -------------------------------------------------------------------------

QString resolvePpanelLanguage() {
  QString name = lang::currentLocaleName();
  if (name.isEmpty()) name = QStringLiteral("zh_CN");
  // Locale names use underscores while the result uses hyphens, and each one is replaced: "zh_CN"
  // becomes "zh-CN".
  return name.replace(QLatin1Char('_'), QLatin1Char('-'));
}

// Matches by substring after lower-casing, so "Yearly" also gives 12. The 0 for a week means that
// the unit cannot be told in whole months; callers must test for more than 0 before multiplying. A
// missing or unrecognised unit counts as one month.
int monthsPerBillingUnit(const std::optional<QString>& unit) {
  const QString u = unit.value_or(QStringLiteral("Month")).trimmed().toLower();
  if (u.contains(QLatin1String("year"))) return 12;
  if (u.contains(QLatin1String("quarter")) || u.contains(QLatin1String("season"))) return 3;
  if (u.contains(QLatin1String("month"))) return 1;
  if (u.contains(QLatin1String("week"))) return 0;
  return 1;
}

QString unitTimeDisplayKey(const QString& unit) {
  const QString t = unit.trimmed();
  return t.isEmpty() ? QStringLiteral("Month") : t;
}

// Turns the share to pay into the share taken off: 85 gives 15 and 66.67 gives 33.33. At 100 or
// more there is no discount to show, so the result is none and not 0.
std::optional<double> tierDiscountOffPercentFromPayPercent(std::optional<double> payPercent) {
  if (!payPercent || *payPercent >= 100) return std::nullopt;
  return twoDecimals(100.0 - *payPercent);
}

std::optional<double> tierDiscountOffPercentFromPrices(qint64 listPrice, qint64 price) {
  return qor::PpanelAdapters::tierDiscountOffPercentFromPrices(listPrice, price);
}

// Lists what can be bought as quantities of the plan's own billing unit: the single unit first,
// then the tiers, sorted by quantity. An array is always returned, and it is empty when the row
// has no positive unit price.
Json subscribeBillingOptionsFromRow(const Json& row) {
  Json out = Json::array();
  const qint64 unitPrice = intAt(row, "unit_price").value_or(0);
  if (unitPrice < 1) return out;
  const QString unit = unitTextOf(row).value_or(QStringLiteral("Month"));
  const int perUnit = monthsPerBillingUnit(unit);
  struct Option {
    qint64 quantity;
    qint64 price;
    std::optional<qint64> listPrice;
    std::optional<double> payPercent;
  };
  std::vector<Option> options;
  // A unit containing "minute" gets no single-unit entry of its own; such a plan offers only what
  // its tiers list.
  if (!unit.toLower().contains(QLatin1String("minute"))) options.push_back({1, unitPrice, std::nullopt, std::nullopt});
  for (const auto& tier : discountTiers(row)) {
    const auto q = intAt(tier, "quantity");
    if (!q || *q < 1) continue;
    // The first entry for quantity 1 stays and later ones are skipped. Other quantities are not
    // checked for repeats.
    if (*q == 1 && std::any_of(options.begin(), options.end(), [](const Option& o) { return o.quantity == 1; }))
      continue;
    const auto p = payPercentOf(tier);
    const qint64 price = roundHalfAway(double(unitPrice) * double(*q) * multiplierOf(p));
    std::optional<qint64> listPrice;
    // The undiscounted total is kept only for a real discount. With a unit price of 1000, a
    // quantity of 3 and 85 to pay, the price is 2550 and the list price 3000.
    if (p && *p < 100) listPrice = unitPrice * *q;
    options.push_back({*q, price, listPrice, p});
  }
  // The stable sort keeps tiers of equal quantity in the server's order.
  std::stable_sort(options.begin(), options.end(),
                   [](const Option& a, const Option& b) { return a.quantity < b.quantity; });
  for (const auto& o : options) {
    Json j = Json::object();
    j["quantity"] = o.quantity;
    j["unit_time"] = toStd(unit);
    j["price"] = o.price;
    if (o.listPrice) j["list_price"] = *o.listPrice;
    if (o.payPercent) j["discount_percent"] = *o.payPercent;
    auto off = tierDiscountOffPercentFromPayPercent(o.payPercent);
    if (!off && o.listPrice && *o.listPrice > o.price) off = tierDiscountOffPercentFromPrices(*o.listPrice, o.price);
    if (off) j["tier_discount_off_percent"] = *off;
    // A quantity of 2 on a yearly plan gives 24; for a unit with no month length the bare quantity
    // is written.
    j["months"] = perUnit > 0 ? o.quantity * perUnit : o.quantity;
    j["type"] = toStd(ppanelQuantityToPeriodType(o.quantity));
    out.push_back(std::move(j));
  }
  return out;
}

// Produces the plan layout from one catalogue row. Fields with a natural zero fall back to 0,
// while limits and optional prices become null, so an unknown limit is not mistaken for a limit of
// 0. A missing "show" or "sell" reads as false.
Json subscribeRowToLegacyPlanJson(const Json& row) {
  Json p = Json::object();
  p["id"] = intAt(row, "id").value_or(0);
  p["group_id"] = intAt(row, "node_group_id").value_or(0);
  if (auto u = intAt(row, "unit_price"); u && *u > 0) p["unit_price"] = *u;
  if (auto unit = unitTextOf(row)) p["unit_time"] = toStd(*unit);
  if (Json options = subscribeBillingOptionsFromRow(row); !options.empty()) p["billing_options"] = options;
  p["transfer_enable"] = intOrNull(intAt(row, "traffic"));
  p["device_limit"] = intOrNull(intAt(row, "device_limit"));
  p["name"] = toStd(textAt(row, "name").value_or(QString()));
  p["speed_limit"] = intOrNull(intAt(row, "speed_limit"));
  const Json* show = member(row, "show");
  p["show"] = show && truthy(*show);
  p["sort"] = intAt(row, "sort").value_or(0);
  const Json* sell = member(row, "sell");
  p["renew"] = sell && truthy(*sell);
  p["content"] = textOrNull(textAt(row, "description"));
  for (const auto& [key, months] : kPeriodMonths) p[key] = intOrNull(priceForMonths(row, months));
  p["onetime_price"] = nullptr;
  const auto reset = intAt(row, "replacement");
  // Only a replacement price of 1 or more is offered as a reset price; 0 becomes null.
  p["reset_price"] = reset && *reset >= 1 ? Json(*reset) : Json(nullptr);
  p["reset_traffic_method"] = nullptr;
  const auto inventory = intAt(row, "inventory");
  // A negative inventory becomes null, whereas 0 is kept as a real capacity of none.
  p["capacity_limit"] = inventory && *inventory >= 0 ? Json(*inventory) : Json(nullptr);
  p["created_at"] = intAt(row, "created_at").value_or(0);
  p["updated_at"] = intAt(row, "updated_at").value_or(0);
  return p;
}

Json subscribeCatalogToLegacyPlans(const Json& rows) {
  std::vector<Json> plans;
  if (rows.is_array())
    for (const auto& row : rows) {
      const Json* show = member(row, "show");
      if (row.is_object() && show && truthy(*show)) plans.push_back(subscribeRowToLegacyPlanJson(row));
    }
  // Compares the converted plans, where "sort" is always filled in, so rows without one count as 0
  // and come before positive values. Equal values keep the catalogue order.
  std::stable_sort(plans.begin(), plans.end(), [](const Json& a, const Json& b) {
    return intAt(a, "sort").value_or(0) < intAt(b, "sort").value_or(0);
  });
  Json out = Json::array();
  for (auto& p : plans) out.push_back(std::move(p));
  return out;
}

// Returns a copy of the first match. A row whose id cannot be read never matches, not even a
// search for 0.
std::optional<Json> findSubscribeRowById(const Json& rows, qint64 id) {
  if (!rows.is_array()) return std::nullopt;
  for (const auto& row : rows)
    if (row.is_object() && intAt(row, "id") == id) return row;
  return std::nullopt;
}

// --- Orders and checkout -------------------------------------------------------------

Json orderRowToLegacyOrderJson(const Json& row) {
  const Json* payment = member(row, "payment");
  const bool paymentObject = payment && payment->is_object();
  const QString tradeNo = textAt(row, "trade_no").value_or(QString()).trimmed();
  const QString orderNo = textAt(row, "order_no").value_or(QString()).trimmed();
  const auto type = intAt(row, "type");
  // Translates the status codes: 1 to 0, 2 to 1, both 3 and 4 to 2, and 5 to 3. The two that share
  // a result cannot be told apart afterwards, and an unknown or missing status ends as 0.
  static const std::map<qint64, qint64> kStatus = {{1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 3}};
  const auto status = intAt(row, "status");
  const auto mapped = status ? kStatus.find(*status) : kStatus.end();

  Json o = Json::object();
  o["id"] = intOrNull(intAt(row, "id"));
  o["invite_user_id"] = intOrNull(intAt(row, "invite_user_id"));
  o["user_id"] = intOrNull(intAt(row, "user_id"));
  o["plan_id"] = intOf(elseKey(row, "subscribe_id", "plan_id")).value_or(0);
  o["coupon_id"] = intOrNull(intAt(row, "coupon_id"));
  // The id inside a payment object goes first; the flat "payment_id" serves when payment is not an
  // object or its id is unreadable.
  auto paymentId = paymentObject ? intAt(*payment, "id") : std::nullopt;
  if (!paymentId) paymentId = intAt(row, "payment_id");
  o["payment_id"] = intOrNull(paymentId);
  o["type"] = type.value_or(0);
  o["period"] = toStd(orderTypeToPeriod(type.value_or(0), intAt(row, "quantity")));
  // trade_no always has the best number available, falling back to the order number, while
  // callback_no is filled only from a real trade number. A null callback_no thus tells that the
  // fallback was used.
  o["trade_no"] = toStd(!tradeNo.isEmpty() ? tradeNo : orderNo);
  o["callback_no"] = !tradeNo.isEmpty() ? Json(toStd(tradeNo)) : Json(nullptr);
  o["total_amount"] = intOf(elseKey(row, "amount", "total_amount")).value_or(0);
  o["handling_amount"] = intOrNull(intOf(elseKey(row, "fee_amount", "handling_amount")));
  auto discount = intAt(row, "coupon_discount");
  if (!discount) discount = intAt(row, "discount_amount");
  o["discount_amount"] = intOrNull(discount);
  o["status"] = mapped == kStatus.end() ? 0 : mapped->second;
  o["commission_status"] = intAt(row, "commission_status").value_or(0);
  o["commission_balance"] = intOf(elseKey(row, "commission", "commission_balance")).value_or(0);
  o["paid_at"] = intOrNull(intAt(row, "paid_at"));
  o["created_at"] = intAt(row, "created_at").value_or(0);
  o["updated_at"] = intAt(row, "updated_at").value_or(0);
  const Json* subscribe = member(row, "subscribe");
  if (subscribe && subscribe->is_object()) {
    o["plan"] = subscribeRowToLegacyPlanJson(*subscribe);
  } else {
    // An order without a nested plan still gets a plan object, holding the plan id and neutral
    // values, so readers of the order find the same structure in both cases.
    o["plan"] = {{"id", o["plan_id"]}, {"group_id", 0}, {"transfer_enable", 0}, {"name", ""},
                 {"show", 1},          {"renew", 1},    {"created_at", 0},      {"updated_at", 0}};
  }
  std::optional<QString> method;
  if (paymentObject) {
    method = textAt(*payment, "name");
    if (!method) method = textAt(*payment, "platform");
  }
  if (!method) method = textAt(row, "method");
  o["payment_method"] = textOrNull(method);
  o["payment_url"] = textOrNull(textAt(row, "checkout_url"));
  return o;
}

// Folds every answer into 0 (show a QR code) or 1 (open a link). Unlike CheckoutPaymentType::read,
// any integer other than 0 becomes 1.
qint64 checkoutTypeToInt(const Json& type, const QString& data) {
  if (type.is_number_integer()) return type.get<qint64>() == 0 ? 0 : 1;
  const QString t = type.is_null() ? QString() : textForm(type).trimmed().toLower();
  for (const char* s : {"0", "qrcode", "qr", "qr_code", "native"})
    if (t == QLatin1String(s)) return 0;
  for (const char* s : {"link", "url", "redirect", "stripe"})
    if (t == QLatin1String(s)) return 1;
  // The type said nothing usable, so the data decides: text not starting with "http" is taken as
  // QR content, and an http address counts as a link unless it contains "qr".
  if (!data.startsWith(QLatin1String("http"))) return 0;
  return data.contains(QLatin1String("qr")) ? 0 : 1;
}

std::optional<Checkout> checkoutResultFromEnvelope(const Json& body) {
  if (!body.is_object()) return std::nullopt;
  if (!isOkEnvelope(body)) {
    // A failed envelope with a message ends in an exception carrying that message; one without a
    // message gives none, just like a success with nothing to pay with.
    if (auto m = failureMessage(body)) throw PanelFailure(*m);
    return std::nullopt;
  }
  const Json* data = member(body, "data");
  Json type = body.value("type", Json());
  // The type beside the data takes precedence; the one inside it is read only when the outer one
  // is absent or null.
  if (type.is_null() && data && data->is_object()) type = data->value("type", Json());
  std::optional<QString> text;
  if (data && data->is_object()) {
    // The first key with a non-null value ends the search, even if its text is empty; after that
    // only the stripe object can still supply a text.
    for (const char* key : {"checkout_url", "check_url", "url", "qrcode", "qr_code"})
      if ((text = textAt(*data, key))) break;
    const Json* stripe = member(*data, "stripe");
    if ((!text || text->isEmpty()) && stripe && stripe->is_object()) {
      text = textAt(*stripe, "url");
      if (!text) text = textAt(*stripe, "checkout_url");
    }
  } else if (present(data)) {
    text = textForm(*data);
  }
  if (!text || text->isEmpty() || *text == QLatin1String("null")) return std::nullopt;
  Checkout c;
  c.data = *text;
  // A paid marker must be caught before the type is worked out: "true" with no type does not start
  // with "http" and would otherwise be shown as a QR code.
  c.type = c.isPaidMarker() ? 1 : checkoutTypeToInt(type, *text);
  return c;
}

// Reduces an API base to scheme, host and port, dropping any path. A base without a scheme is
// taken as https. Blank or unparsable input gives an empty string, which callers must check.
QString portalOriginFromApiBase(const QString& apiBase) {
  QString b = apiBase.trimmed();
  if (b.isEmpty()) return {};
  if (!b.startsWith(QLatin1String("http://")) && !b.startsWith(QLatin1String("https://")))
    b.prepend(QStringLiteral("https://"));
  const QUrl url(normalizePpanelApiBase(b), QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return {};
  QString origin = url.scheme() + QStringLiteral("://") + url.host();
  // QUrl reports -1 when the address names no port, and then none is written.
  if (url.port() != -1) origin += QLatin1Char(':') + QString::number(url.port());
  return origin;
}

std::optional<QString> checkoutReturnUrl(const QString& apiBase, const QString& orderNo) {
  const QString n = orderNo.trimmed();
  if (n.isEmpty()) return std::nullopt;
  const QString origin = portalOriginFromApiBase(apiBase);
  if (origin.isEmpty()) return std::nullopt;
  // The order number is sent inside double quotes, and the quotes are percent-encoded with it: A1
  // becomes %22A1%22.
  const QByteArray quoted = QUrl::toPercentEncoding(QLatin1Char('"') + n + QLatin1Char('"'));
  return origin + QStringLiteral("/#/payment?order_no=") + QString::fromLatin1(quoted);
}

// Works on its own copy, so the caller's row stays as it was. Existing values are not overwritten;
// only missing ones are filled from their alternative names. Anything but an object is returned
// unchanged.
Json normalizePaymentMethodRow(Json row) {
  if (!row.is_object()) return row;
  const QString platform = textAt(row, "platform").value_or(QString());
  if (!platform.isEmpty() && textAt(row, "payment").value_or(QString()).isEmpty()) row["payment"] = toStd(platform);
  // A blank icon is removed, so later code sees it as absent and not as an empty address.
  if (const Json* icon = member(row, "icon"); icon && icon->is_string() && textForm(*icon).trimmed().isEmpty())
    row.erase("icon");
  // The fee fields are copied over as text, whatever kind the server sent.
  if (!present(member(row, "handling_fee_percent")) && present(member(row, "fee_percent")))
    row["handling_fee_percent"] = toStd(textForm(row["fee_percent"]));
  if (!present(member(row, "handling_fee_fixed")) && present(member(row, "fee_amount")))
    row["handling_fee_fixed"] = toStd(textForm(row["fee_amount"]));
  return row;
}

// --- Invitations and commissions -----------------------------------------------------

std::optional<Json> inviteConfigFromSiteData(const std::optional<Json>& site) {
  if (!site) return std::nullopt;
  const Json* invite = member(*site, "invite");
  if (!invite || !invite->is_object()) return std::nullopt;
  return *invite;
}

// The user's own rate counts only above 0, so 0 means "use the site's": own 0 with a site rate of
// 10 gives 10. With neither, the result is 0.
qint64 resolveReferralPercentage(const std::optional<Json>& site, const Json& user) {
  if (auto own = intAt(user, "referral_percentage"); own && *own > 0) return *own;
  if (auto invite = inviteConfigFromSiteData(site))
    if (auto p = intAt(*invite, "referral_percentage")) return *p;
  return 0;
}

qint64 commissionBalanceOf(const Json& user) {
  return intOf(elseKey(user, "commission", "commission_balance")).value_or(0);
}

Json inviteCodeResponseToLegacyJson(const std::optional<Json>& affiliate, const std::optional<Json>& site,
                                    const Json& user) {
  // A user has at most one code here; a blank one leaves the list empty. The user's id serves as
  // both the entry's id and its user_id.
  const QString code = textAt(user, "refer_code").value_or(QString()).trimmed();
  Json codes = Json::array();
  if (!code.isEmpty()) {
    const qint64 id = intAt(user, "id").value_or(0);
    codes.push_back({{"id", id},
                     {"user_id", id},
                     {"code", toStd(code)},
                     {"status", 0},
                     {"pv", 0},
                     {"created_at", intAt(user, "created_at").value_or(0)},
                     {"updated_at", intAt(user, "updated_at").value_or(0)}});
  }
  // A named empty object lets the reference below bind without a copy and makes every affiliate
  // figure read as 0 when there is no affiliate data.
  const Json none = Json::object();
  const Json& a = affiliate ? *affiliate : none;
  // This array is read by position: registrations, total commission, current balance, referral
  // percentage. Changing the order changes the meaning of each figure.
  Json stat = {intAt(a, "registers").value_or(0), intAt(a, "total_commission").value_or(0), commissionBalanceOf(user),
               resolveReferralPercentage(site, user)};
  return {{"codes", codes}, {"stat", stat}};
}

// The position stands in for a missing id, so entries of one page stay distinguishable. An empty
// order number falls back to the trade number just as a missing one does.
Json commissionLogToLegacyJson(const Json& row, qint64 position) {
  QString trade = textAt(row, "order_no").value_or(QString());
  if (trade.isEmpty()) trade = textAt(row, "trade_no").value_or(QString());
  return {{"id", intAt(row, "id").value_or(position)},
          {"trade_no", toStd(trade)},
          {"order_amount", intAt(row, "order_amount").value_or(0)},
          {"get_amount", intOf(elseKey(row, "amount", "get_amount")).value_or(0)},
          {"created_at", intOf(elseKey(row, "timestamp", "created_at")).value_or(0)}};
}

Json commissionLogsEnvelopeToLegacyJson(const Json& body) {
  Json rows = Json::array();
  qint64 total = 0;
  if (body.is_object()) {
    const Json* data = member(body, "data");
    if (data && data->is_object()) {
      if (const Json* list = member(*data, "list"); list && list->is_array()) rows = *list;
      // The server's total may exceed the rows at hand: 10 rows of 57 report 57. The row count is
      // used only when no total can be read.
      total = intAt(*data, "total").value_or(qint64(rows.size()));
    } else {
      rows = listFromEnvelope(body).value_or(Json::array());
      total = qint64(rows.size());
    }
  }
  Json records = Json::array();
  qint64 position = 0;
  // The position rises only for object rows, so skipped entries leave no gaps in the substitute
  // ids.
  for (const auto& row : rows)
    if (row.is_object()) records.push_back(commissionLogToLegacyJson(row, ++position));
  // A total of 0 beside actual records is replaced by their number.
  if (total == 0) total = qint64(records.size());
  return {{"data", records}, {"total", total}};
}

Json withdrawCompatFromSiteConfig(const Json& site) {
  QString symbol;
  if (const Json* currency = member(site, "currency"); currency && currency->is_object())
    symbol = textAt(*currency, "currency_symbol").value_or(QString());
  Json methods = Json::array();
  // A later non-empty array replaces whatever was found before, while an object adds its keys only
  // as long as nothing was found. {"bank": 1, "card": 1} thus gives "bank" and "card"; the values
  // are not looked at.
  auto offer = [&methods](const Json* candidate) {
    if (!candidate) return;
    if (candidate->is_array() && !candidate->empty()) {
      methods = *candidate;
    } else if (candidate->is_object() && methods.empty()) {
      for (const auto& [k, v] : candidate->items()) methods.push_back(k);
    }
  };
  auto nested = [&site](const char* section, const char* key) -> const Json* {
    const Json* s = member(site, section);
    return s && s->is_object() ? member(*s, key) : nullptr;
  };
  // The order of these calls sets the precedence: among non-empty arrays the last one offered
  // wins, so the "withdraw" section goes before all others.
  offer(member(site, "withdraw_methods"));
  offer(nested("invite", "withdraw_methods"));
  offer(nested("commission", "withdraw_methods"));
  if (const Json* w = member(site, "withdraw"); w && w->is_object()) {
    const Json* m = member(*w, "methods");
    if (!present(m)) m = member(*w, "list");
    if (!present(m)) m = member(*w, "withdraw_methods");
    offer(m);
  }
  return {{"currency_symbol", toStd(symbol)}, {"withdraw_methods", methods}};
}

}  // namespace PpanelAdapters

}  // namespace qor::panel

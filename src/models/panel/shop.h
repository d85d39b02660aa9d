#pragma once
// The shop side of the panel: plans, plan details with their billing options,
// orders and payment methods. Money is an integer in hundredths of the currency
// unit; times are Unix seconds. `Plan`, `Order`, `OrderResponse` and
// `PlanResponse` fail on wrong JSON kinds in the places their readers name; the
// other readers take numbers given as text and fall back to defaults.

#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "base/record.h"
#include "models/panel/lenient.h"

namespace qor {

// The period keys and discounts of the ppanel dialect, shared with the panel client.
struct PpanelAdapters {
  // "ppanel_q_" followed by the quantity.
  static QString ppanelQuantityToPeriodType(qint64 quantity);
  // The percentage by which `payPrice` lies below `listPrice`, to two decimals;
  // none unless `listPrice` is positive and `payPrice` below it.
  static std::optional<double> tierDiscountOffPercentFromPrices(qint64 listPrice, qint64 payPrice);
};

// Plans compare by identity: a plan read twice is two plans.
struct Plan {
  QOR_RECORD_NOEQ(Plan)
  qint64 id = 0;
  qint64 groupId = 0;
  std::optional<qint64> transferEnable;
  std::optional<qint64> deviceLimit;
  QString name;
  std::optional<qint64> speedLimit;
  qint64 show = 0;  // 1 when offered
  std::optional<qint64> sort;
  qint64 renew = 0;  // 1 when renewable
  std::optional<QString> content;
  std::optional<qint64> monthPrice;
  std::optional<qint64> quarterPrice;
  std::optional<qint64> halfYearPrice;
  std::optional<qint64> yearPrice;
  std::optional<qint64> twoYearPrice;
  std::optional<qint64> threeYearPrice;
  std::optional<qint64> onetimePrice;
  std::optional<qint64> resetPrice;
  std::optional<qint64> resetTrafficMethod;
  std::optional<qint64> capacityLimit;  // 0: sold out; none: no limit
  qint64 createdAt = 0;
  qint64 updatedAt = 0;

  static constexpr auto fields() {
    using I = panel::LenientIntOrBoolOrZero;
    using O = panel::LenientIntOrBool;
    return std::tuple{QOR_FIELD(id, "id").with<I>(),
                      QOR_FIELD(groupId, "group_id").with<I>(),
                      QOR_FIELD(transferEnable, "transfer_enable").with<O>(),
                      QOR_FIELD(deviceLimit, "device_limit").with<O>(),
                      QOR_FIELD(name, "name").defaultsTo(&requiredKey<QString>),
                      QOR_FIELD(speedLimit, "speed_limit").with<O>(),
                      QOR_FIELD(show, "show").with<panel::FlagInt>(),
                      QOR_FIELD(sort, "sort").with<O>(),
                      QOR_FIELD(renew, "renew").with<panel::FlagInt>(),
                      QOR_FIELD(content, "content"),
                      QOR_FIELD(monthPrice, "month_price").with<O>(),
                      QOR_FIELD(quarterPrice, "quarter_price").with<O>(),
                      QOR_FIELD(halfYearPrice, "half_year_price").with<O>(),
                      QOR_FIELD(yearPrice, "year_price").with<O>(),
                      QOR_FIELD(twoYearPrice, "two_year_price").with<O>(),
                      QOR_FIELD(threeYearPrice, "three_year_price").with<O>(),
                      QOR_FIELD(onetimePrice, "onetime_price").with<O>(),
                      QOR_FIELD(resetPrice, "reset_price").with<O>(),
                      QOR_FIELD(resetTrafficMethod, "reset_traffic_method").with<O>(),
                      QOR_FIELD(capacityLimit, "capacity_limit").with<O>(),
                      QOR_FIELD(createdAt, "created_at").with<I>(),
                      QOR_FIELD(updatedAt, "updated_at").with<I>()};
  }
  // Throws JsonReadError for a `name` that is missing or not text, or a `content`
  // that is not text.
  static Plan fromJson(const Json& j) { return qor::fromJson<Plan>(j); }
  Json toJson() const { return qor::toJson(*this); }
  // The plan an order names when the panel sent none: "unknown plan", all else empty.
  static Plan placeholder();
};

// An order holds its plan by reference, so orders compare their plans by identity.
using PlanRef = std::shared_ptr<const Plan>;

template <>
struct TextForm<PlanRef> {
  static QString text(const PlanRef& p) { return p ? textOf(*p) : QStringLiteral("null"); }
};

namespace panel {
PlanRef placeholderPlanRef();
// A plan that must read; absent or null takes the placeholder.
struct RequiredPlan {
  static PlanRef read(const Json& j) { return std::make_shared<const Plan>(Plan::fromJson(j)); }
  static Json write(const PlanRef& p) { return p ? p->toJson() : Json(nullptr); }
};
// An object that reads as a plan, else none.
struct PlanOrNone {
  static PlanRef read(const Json& j);
  static Json write(const PlanRef& p) { return RequiredPlan::write(p); }
};
}  // namespace panel

struct PlanResponse {
  QOR_RECORD_NOEQ(PlanResponse)
  std::vector<Plan> data;
  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(data, "data").defaultsTo(&requiredKey<std::vector<Plan>>)};
  }
  // Throws unless `data` is a list of plan objects.
  static PlanResponse fromJson(const Json& j) { return qor::fromJson<PlanResponse>(j); }
  Json toJson() const { return qor::toJson(*this); }
};

struct PlanBillingOption {
  QOR_RECORD_NOEQ(PlanBillingOption)
  qint64 quantity = 1;
  QString unitTime = QStringLiteral("Month");
  qint64 price = 0;
  std::optional<qint64> listPrice;
  qint64 months = 1;  // the quantity unless the panel says otherwise
  QString type;       // the period key an order for this option carries
  std::optional<double> tierDiscountOffPercent;

  // A number as a real, any other value's text form read as a real; else none.
  struct DiscountPercent {
    static std::optional<double> read(const Json& j);
    static Json write(const std::optional<double>& v) { return v ? Json(*v) : Json(nullptr); }
  };

  static constexpr auto fields() {
    using I = panel::LenientIntOrBoolOrZero;
    return std::tuple{QOR_FIELD(quantity, "quantity").with<panel::LenientIntOrBoolOr<1>>(),
                      QOR_FIELD(unitTime, "unit_time").with<panel::TextOrTextForm>(),
                      QOR_FIELD(price, "price").with<I>(),
                      QOR_FIELD(listPrice, "list_price").with<panel::LenientIntOrBool>(),
                      QOR_FIELD(months, "months").with<I>(),
                      QOR_FIELD(type, "type").with<panel::TextOrTextForm>(),
                      QOR_FIELD(tierDiscountOffPercent, "tier_discount_off_percent").with<DiscountPercent>()};
  }
  // Fills what the panel left out from the quantity and the prices.
  static PlanBillingOption fromJson(const Json& j);
};

namespace panel {
// The object entries of a list read as billing options, those without a positive
// price dropped; none when nothing is left or the value is not a list.
struct BillingOptions {
  static std::optional<std::vector<PlanBillingOption>> read(const Json& j);
  static Json write(const std::optional<std::vector<PlanBillingOption>>& v) {
    return JsonCodec<std::optional<std::vector<PlanBillingOption>>>::write(v);
  }
};
}  // namespace panel

struct PlanDetail {
  QOR_RECORD_NOEQ(PlanDetail)
  qint64 id = 0;
  qint64 transferEnable = 0;  // gigabytes (v2board) or bytes (ppanel); 0: unlimited
  std::optional<qint64> deviceLimit;
  QString name;
  std::optional<qint64> speedLimit;
  std::optional<QString> content;
  std::optional<qint64> monthPrice;
  std::optional<qint64> quarterPrice;
  std::optional<qint64> halfYearPrice;
  std::optional<qint64> yearPrice;
  std::optional<qint64> twoYearPrice;
  std::optional<qint64> threeYearPrice;
  std::optional<qint64> onetimePrice;
  std::optional<qint64> resetPrice;
  std::optional<QString> resetTrafficMethod;
  std::optional<qint64> capacityLimit;
  std::optional<qint64> unitPrice;
  std::optional<QString> unitTime;
  std::optional<std::vector<PlanBillingOption>> billingOptions;

  static constexpr auto fields() {
    using I = panel::LenientIntOrBoolOrZero;
    using O = panel::LenientIntOrBool;
    using T = panel::OptionalTextOrTextForm;
    return std::tuple{QOR_FIELD(id, "id").with<I>(),
                      QOR_FIELD(transferEnable, "transfer_enable").with<I>(),
                      QOR_FIELD(deviceLimit, "device_limit").with<O>(),
                      QOR_FIELD(name, "name").with<panel::TextOrTextForm>(),
                      QOR_FIELD(speedLimit, "speed_limit").with<O>(),
                      QOR_FIELD(content, "content").with<T>(),
                      QOR_FIELD(monthPrice, "month_price").with<O>(),
                      QOR_FIELD(quarterPrice, "quarter_price").with<O>(),
                      QOR_FIELD(halfYearPrice, "half_year_price").with<O>(),
                      QOR_FIELD(yearPrice, "year_price").with<O>(),
                      QOR_FIELD(twoYearPrice, "two_year_price").with<O>(),
                      QOR_FIELD(threeYearPrice, "three_year_price").with<O>(),
                      QOR_FIELD(onetimePrice, "onetime_price").with<O>(),
                      QOR_FIELD(resetPrice, "reset_price").with<O>(),
                      QOR_FIELD(resetTrafficMethod, "reset_traffic_method").with<T>(),
                      QOR_FIELD(capacityLimit, "capacity_limit").with<O>(),
                      QOR_FIELD(unitPrice, "unit_price").with<O>(),
                      QOR_FIELD(unitTime, "unit_time").with<T>(),
                      QOR_FIELD(billingOptions, "billing_options").with<panel::BillingOptions>()};
  }
  // Never fails: anything that cannot be read gives the empty detail.
  static PlanDetail fromJson(const Json& j);
};

namespace panel {
// The field table an order and an order detail share, from `plan_id` to
// `updated_at`: integers by I (or O when optional), the provider reference by
// Callback and the deducted orders by Ids.
template <class R, class I, class O, class Callback, class Ids>
constexpr auto orderBodyFields() {
  return std::tuple{
      field("planId", "plan_id", &R::planId).template with<I>(),
      field("couponId", "coupon_id", &R::couponId).template with<O>(),
      field("paymentId", "payment_id", &R::paymentId).template with<O>(),
      field("type", "type", &R::type).template with<I>(),
      field("period", "period", &R::period),
      field("tradeNo", "trade_no", &R::tradeNo),
      field("callbackNo", "callback_no", &R::callbackNo).template with<Callback>(),
      field("totalAmount", "total_amount", &R::totalAmount).template with<I>(),
      field("handlingAmount", "handling_amount", &R::handlingAmount).template with<O>(),
      field("discountAmount", "discount_amount", &R::discountAmount).template with<O>(),
      field("surplusAmount", "surplus_amount", &R::surplusAmount).template with<O>(),
      field("refundAmount", "refund_amount", &R::refundAmount).template with<O>(),
      field("balanceAmount", "balance_amount", &R::balanceAmount).template with<O>(),
      field("surplusOrderIds", "surplus_order_ids", &R::surplusOrderIds).template with<Ids>(),
      field("status", "status", &R::status).template with<I>(),
      field("commissionStatus", "commission_status", &R::commissionStatus).template with<I>(),
      field("commissionBalance", "commission_balance", &R::commissionBalance).template with<I>(),
      field("actualCommissionBalance", "actual_commission_balance", &R::actualCommissionBalance).template with<O>(),
      field("paidAt", "paid_at", &R::paidAt).template with<O>(),
      field("createdAt", "created_at", &R::createdAt).template with<I>(),
      field("updatedAt", "updated_at", &R::updatedAt).template with<I>()};
}
}  // namespace panel

struct Order {
  QOR_RECORD(Order)
  std::optional<qint64> inviteUserId;
  qint64 planId = 0;
  std::optional<qint64> couponId;
  std::optional<qint64> paymentId;
  qint64 type = 0;
  // A price key of `Plan`, "deposit", "ppanel_new", "ppanel_renew",
  // "ppanel_recharge" or "ppanel_q_" and a quantity.
  QString period;
  QString tradeNo;
  std::optional<QString> callbackNo;
  qint64 totalAmount = 0;
  std::optional<qint64> handlingAmount;
  std::optional<qint64> discountAmount;
  std::optional<qint64> surplusAmount;
  std::optional<qint64> refundAmount;
  std::optional<qint64> balanceAmount;
  std::optional<std::vector<qint64>> surplusOrderIds;
  qint64 status = 0;  // 0 waiting, 1 opening, 2 cancelled, 3 completed, 4 deduction
  qint64 commissionStatus = 0;
  qint64 commissionBalance = 0;
  std::optional<qint64> actualCommissionBalance;
  std::optional<qint64> paidAt;
  qint64 createdAt = 0;
  qint64 updatedAt = 0;
  PlanRef plan;  // the placeholder when read without one

  static constexpr auto fields() {
    using I = Int64Field;
    using O = OptInt64Field;
    return std::tuple_cat(
        std::tuple{QOR_FIELD(inviteUserId, "invite_user_id").with<O>()},
        panel::orderBodyFields<Order, I, O, JsonCodec<std::optional<QString>>, OptionalOf<ListOf<I>>>(),
        std::tuple{QOR_FIELD(plan, "plan").with<panel::RequiredPlan>().defaultsTo(&panel::placeholderPlanRef)});
  }
  // Throws JsonReadError for any value of the wrong JSON kind.
  static Order fromJson(const Json& j) { return qor::fromJson<Order>(j); }
  Json toJson() const { return qor::toJson(*this); }
};

struct OrderResponse {
  QOR_RECORD(OrderResponse)
  std::vector<Order> data;
  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(data, "data").defaultsTo(&requiredKey<std::vector<Order>>)};
  }
  // Throws unless `data` is a list of order objects that all read.
  static OrderResponse fromJson(const Json& j) { return qor::fromJson<OrderResponse>(j); }
  Json toJson() const { return qor::toJson(*this); }
};

struct OrderDetail {
  QOR_RECORD(OrderDetail)
  qint64 id = 0;
  std::optional<qint64> inviteUserId;
  qint64 userId = 0;
  qint64 planId = 0;
  std::optional<qint64> couponId;
  std::optional<qint64> paymentId;
  qint64 type = 0;
  QString period;
  QString tradeNo;
  std::optional<QString> callbackNo;
  qint64 totalAmount = 0;
  std::optional<qint64> handlingAmount;
  std::optional<qint64> discountAmount;
  std::optional<qint64> surplusAmount;
  std::optional<qint64> refundAmount;
  std::optional<qint64> balanceAmount;
  std::optional<std::vector<qint64>> surplusOrderIds;
  qint64 status = 0;
  qint64 commissionStatus = 0;
  qint64 commissionBalance = 0;
  std::optional<qint64> actualCommissionBalance;
  std::optional<qint64> paidAt;
  qint64 createdAt = 0;
  qint64 updatedAt = 0;
  PlanRef plan;  // none when the panel sent none or it could not be read
  qint64 tryOutPlanId = 0;
  std::optional<QString> paymentMethod;
  std::optional<QString> paymentUrl;

  static constexpr auto fields() {
    using I = panel::LenientIntOrZero;
    using O = panel::LenientInt;
    using T = panel::OptionalTextOrTextForm;
    return std::tuple_cat(std::tuple{QOR_FIELD(id, "id").with<I>(), QOR_FIELD(inviteUserId, "invite_user_id").with<O>(),
                                     QOR_FIELD(userId, "user_id").with<I>()},
                          panel::orderBodyFields<OrderDetail, I, O, T, panel::LenientIntList>(),
                          std::tuple{QOR_FIELD(plan, "plan").with<panel::PlanOrNone>(),
                                     QOR_FIELD(tryOutPlanId, "try_out_plan_id").with<I>(),
                                     QOR_FIELD(paymentMethod, "payment_method").with<T>(),
                                     QOR_FIELD(paymentUrl, "payment_url").with<T>()});
  }
  // Throws JsonReadError only for a `period` or `trade_no` that is not text.
  static OrderDetail fromJson(const Json& j) { return qor::fromJson<OrderDetail>(j); }
  Json toJson() const { return qor::toJson(*this); }
  QString statusText() const;
};

struct PaymentMethod {
  QOR_RECORD(PaymentMethod)
  qint64 id = 0;
  QString name;
  QString payment;  // gateway code; "balance" in any case pays from the account balance
  std::optional<QString> icon;
  std::optional<QString> handlingFeeFixed;    // hundredths of the currency unit, as text
  std::optional<QString> handlingFeePercent;  // percent of the amount, as text

  static constexpr auto fields() {
    using T = panel::OptionalTextOrTextForm;
    return std::tuple{QOR_FIELD(id, "id").with<panel::LenientIntOrZero>(),
                      QOR_FIELD(name, "name"),
                      QOR_FIELD(payment, "payment"),
                      QOR_FIELD(icon, "icon").with<T>(),
                      QOR_FIELD(handlingFeeFixed, "handling_fee_fixed").with<T>(),
                      QOR_FIELD(handlingFeePercent, "handling_fee_percent").with<T>()};
  }
  // Throws JsonReadError only for a `name` or `payment` that is not text.
  static PaymentMethod fromJson(const Json& j) { return qor::fromJson<PaymentMethod>(j); }
  Json toJson() const { return qor::toJson(*this); }
};

}  // namespace qor

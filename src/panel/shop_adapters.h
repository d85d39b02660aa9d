#pragma once
// The shop side of both panel dialects: the period keys, the conversion of ppanel
// subscribe rows into v2board plans (period prices, billing options, discount
// tiers), ppanel order rows into v2board orders, the checkout answer and the
// payment page's return address, payment-method rows, and the referral and
// commission records. All pure; money is integer hundredths.

#include <optional>

#include <QString>

#include "base/record.h"
#include "models/panel/lenient.h"

namespace qor::panel {

// The kind of a checkout's payment target as the panels write it: an integer as it
// is, "link" and "url" 1, "qrcode" and "qr" 0 (exact texts), else the decimal
// integer the value's text form spells, and 1 for anything that spells none. 0 is a
// QR code, every other kind a link.
struct CheckoutPaymentType {
  static qint64 read(const Json& j);
  static Json write(qint64 v) { return v; }
};

// How to pay an order: `type` 0 shows `data` as a QR code, any other type opens it
// as a link; `data` "true", "1" or "success" means paid already.
struct Checkout {
  QOR_RECORD(Checkout)
  qint64 type = 1;
  QString data;
  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(type, "type").with<CheckoutPaymentType>(),
                      QOR_FIELD(data, "data").with<TextOrTextForm>()};
  }
  static Checkout fromJson(const Json& j) { return qor::fromJson<Checkout>(j); }
  Json toJson() const { return qor::toJson(*this); }
  // The markers of a checkout that needs no payment step.
  bool isPaidMarker() const;
};

// A new order and, when the panel sent one at once, how to pay it.
struct OrderCheckout {
  QOR_RECORD(OrderCheckout)
  std::optional<Checkout> checkout;
  QString orderNo;
  static constexpr auto fields() { return std::tuple{QOR_FIELD(checkout, "checkout"), QOR_FIELD(orderNo, "orderNo")}; }
};

// The ppanel price preview of an order, each amount 0 when the panel left it out.
struct PpanelOrderPre {
  QOR_RECORD(PpanelOrderPre)
  qint64 price = 0;
  qint64 amount = 0;  // to pay
  qint64 discount = 0;
  qint64 couponDiscount = 0;
  qint64 feeAmount = 0;
  static constexpr auto fields() {
    using I = OrFallback<LenientIntOrBool, 0>;
    return std::tuple{QOR_FIELD(price, "price").with<I>(), QOR_FIELD(amount, "amount").with<I>(),
                      QOR_FIELD(discount, "discount").with<I>(), QOR_FIELD(couponDiscount, "coupon_discount").with<I>(),
                      QOR_FIELD(feeAmount, "fee_amount").with<I>()};
  }
  // An accepted envelope with an object under `data`; else none.
  static std::optional<PpanelOrderPre> fromEnvelope(const Json& body);
};

// An amount the user typed in currency units as hundredths, rounded half away from
// zero on its decimal digits ("12.345" gives 1235); none for anything else.
std::optional<qint64> centsFromAmountText(const QString& text);

// Whether a refusal of an order says that another order is still unpaid or opening.
bool messageIndicatesPendingOrder(const QString& message);

namespace PpanelAdapters {

// --- Period keys -----------------------------------------------------------------
QString ppanelQuantityToPeriodType(qint64 quantity);
// n for "ppanel_q_" and a whole number above 0; else none.
std::optional<qint64> ppanelPeriodTypeToQuantity(const QString& key);
// The ppanel quantity, else the months of month_price .. three_year_price; else none.
std::optional<qint64> periodTypeToQuantity(const QString& key);
QString orderTypeToPeriod(qint64 orderType, std::optional<qint64> quantity);
// The given quantity when at least 1, else the one of the period key.
std::optional<qint64> resolvePurchaseQuantity(std::optional<qint64> quantity, const QString& period);

// --- Plans -----------------------------------------------------------------------
// The ppanel language tag of the loaded localisations ("zh-CN" when none is set).
QString resolvePpanelLanguage();
// 12, 3, 1 or 0 (weekly) months per billing unit.
int monthsPerBillingUnit(const std::optional<QString>& unit);
QString unitTimeDisplayKey(const QString& unit);
std::optional<double> tierDiscountOffPercentFromPayPercent(std::optional<double> payPercent);
std::optional<double> tierDiscountOffPercentFromPrices(qint64 listPrice, qint64 price);
Json subscribeBillingOptionsFromRow(const Json& row);
Json subscribeRowToLegacyPlanJson(const Json& row);
// The shown rows converted and sorted by `sort` (stable).
Json subscribeCatalogToLegacyPlans(const Json& rows);
std::optional<Json> findSubscribeRowById(const Json& rows, qint64 id);

// --- Orders and checkout ---------------------------------------------------------
Json orderRowToLegacyOrderJson(const Json& row);
// Throws PanelFailure with the panel's message for a refused envelope that has one.
std::optional<Checkout> checkoutResultFromEnvelope(const Json& body);
qint64 checkoutTypeToInt(const Json& type, const QString& data);
QString portalOriginFromApiBase(const QString& apiBase);
std::optional<QString> checkoutReturnUrl(const QString& apiBase, const QString& orderNo);
Json normalizePaymentMethodRow(Json row);

// --- Invitations and commissions -------------------------------------------------
std::optional<Json> inviteConfigFromSiteData(const std::optional<Json>& site);
qint64 resolveReferralPercentage(const std::optional<Json>& site, const Json& user);
Json inviteCodeResponseToLegacyJson(const std::optional<Json>& affiliate, const std::optional<Json>& site,
                                    const Json& user);
Json commissionLogToLegacyJson(const Json& row, qint64 position);
Json commissionLogsEnvelopeToLegacyJson(const Json& body);
Json withdrawCompatFromSiteConfig(const Json& site);
// The user's commission balance: `commission`, else `commission_balance`; 0 when none.
qint64 commissionBalanceOf(const Json& user);

}  // namespace PpanelAdapters

}  // namespace qor::panel

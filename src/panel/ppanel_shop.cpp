#include "panel/ppanel_shop.h"

#include <QUrlQuery>

#include "common/json_ext.h"
#include "l10n/app_localizations.h"
#include "l10n/messages.h"
#include "panel/api_service.h"
#include "panel/panel_requests.h"
#include "panel/ppanel_http.h"

namespace qor::panel {

namespace {

HttpRequest jsonGet(QString path) { return PpanelHttp::jsonRequest("GET", std::move(path)); }

QString withQuery(const QString& path, std::initializer_list<std::pair<const char*, QString>> items) {
  QUrlQuery q;
  for (const auto& [k, v] : items)
    q.addQueryItem(QString::fromLatin1(k), QString::fromUtf8(QUrl::toPercentEncoding(v)));
  return path + QLatin1Char('?') + q.toString(QUrl::FullyEncoded);
}

bool dataPresent(const Json& body) { return requests::hasData(body); }

// The ppanel answer that carries what was asked for: status 200 and an accepted envelope.
bool accepted(const HttpResponse& resp) {
  return resp.status == 200 && resp.body.is_object() && PpanelAdapters::isOkEnvelope(resp.body);
}

// A refusal in the v2board words the ppanel operations share: a `message` and no data.
void failOnMessageWithoutData(const Json& body) {
  if (auto m = requests::messageMember(body); m && !dataPresent(body)) throw PanelFailure(*m);
}

// The panel's own words for a refused answer, else the fallback.
[[noreturn]] void failWithPanelMessage(const Json& body, const QString& fallback) {
  throw PanelFailure(PpanelAdapters::failureMessage(body).value_or(fallback));
}

// The order number of an order answer: the panel's note when it refused, else a
// non-empty `order_no` of the data object or the data itself when it is a number
// or a text.
QString orderNoFromResponse(const HttpResponse& resp) {
  const Json& body = resp.body;
  const QString serverError = l10n().createOrderFailedServerError();
  if (!body.is_object()) throw PanelFailure(serverError);
  const QString note = answers::messageOf(body).value_or(QString());
  const Json data = body.value("data", Json());
  if (!note.isEmpty() && (data.is_null() || data == Json(false))) throw PanelFailure(note);
  if (!PpanelAdapters::isOkEnvelope(body)) failWithPanelMessage(body, serverError);
  if (resp.status == 200 && !data.is_null()) {
    QString number;
    if (data.is_object())
      number = data.contains("order_no") && !data["order_no"].is_null() ? textForm(data["order_no"]) : QString();
    else if (data.is_string() || data.is_number())
      number = textForm(data);
    number = number.trimmed();
    if (!number.isEmpty() && number != QLatin1String("null")) return number;
  }
  throw PanelFailure(serverError);
}

Json subscribeIdAndQuantity(qint64 planId, qint64 quantity) {
  return {{"subscribe_id", toStd(QString::number(planId))}, {"quantity", quantity}};
}

QString trimmedCoupon(const std::optional<QString>& coupon) { return coupon.value_or(QString()).trimmed(); }

}  // namespace

void PpanelShopHttp::clearCaches() {
  catalogue_.reset();
  catalogueLanguage_.reset();
}

// --- Plans -------------------------------------------------------------------------

QCoro::Task<HttpResponse> PpanelShopHttp::catalogueRequest(const QString& language,
                                                           std::shared_ptr<CancelToken> cancel) {
  HttpRequest r = jsonGet(withQuery(QStringLiteral("public/subscribe/list"), {{"language", language}}));
  r.cancelToken = std::move(cancel);
  r.extras["noReplayOnTimeout"] = true;  // the plans tab and the plan detail wait for it
  co_return co_await api_.send(std::move(r));
}

QCoro::Task<PlanResponse> PpanelShopHttp::fetchPlans(std::shared_ptr<CancelToken> cancel) {
  const Json plans = co_await fetchSubscribeCatalog(std::move(cancel));
  co_return PlanResponse::fromJson(Json{{"data", plans}});
}

QCoro::Task<Json> PpanelShopHttp::fetchSubscribeCatalog(std::shared_ptr<CancelToken> cancel) {
  const QString language = PpanelAdapters::resolvePpanelLanguage();
  if (catalogue_ && catalogueLanguage_ == language) {
    Json cached = *catalogue_;  // a copy: the cache stays
    co_return cached;
  }
  const HttpResponse resp = co_await catalogueRequest(language, std::move(cancel));
  if (resp.status == 200)
    if (auto rows = PpanelAdapters::listFromEnvelope(resp.body)) {
      Json plans = PpanelAdapters::subscribeCatalogToLegacyPlans(*rows);
      catalogue_ = plans;
      catalogueLanguage_ = language;
      co_return plans;
    }
  throw PanelFailure(l10n().gettingPlanInfoFailed());
}

QCoro::Task<Json> PpanelShopHttp::fetchPlanDetailJson(qint64 planId, std::shared_ptr<CancelToken> cancel) {
  const QString language = PpanelAdapters::resolvePpanelLanguage();
  if (catalogue_ && catalogueLanguage_ == language)
    if (auto plan = PpanelAdapters::findSubscribeRowById(*catalogue_, planId)) co_return *plan;
  // Rows the catalogue does not show are found here too; this answer is not cached.
  const HttpResponse resp = co_await catalogueRequest(language, std::move(cancel));
  if (resp.status != 200)
    throw PanelFailure(lang::labelWithDetail(l10n().getPlanDetailFailed(), QString::number(resp.status)),
                       FailureKind::status, resp.status);
  const auto rows = PpanelAdapters::listFromEnvelope(resp.body);
  if (!rows) throw PanelFailure(l10n().getPlanDetailFailedFormatError());
  const auto row = PpanelAdapters::findSubscribeRowById(*rows, planId);
  if (!row) throw PanelFailure(l10n().subscriptionPlanNotExist());
  co_return PpanelAdapters::subscribeRowToLegacyPlanJson(*row);
}

// --- Orders ------------------------------------------------------------------------

QCoro::Task<QString> PpanelShopHttp::createOrder(qint64 planId, QString period, std::optional<QString> couponCode) {
  if (period == QLatin1String("reset_price")) {
    const auto userSubscribeId = PpanelAdapters::lastUserSubscribeId();
    if (!userSubscribeId) throw PanelFailure(l10n().createOrderFailed());
    const Json body = {{"user_subscribe_id", *userSubscribeId}};
    const HttpRequest r = PpanelHttp::mutatingJsonRequest("POST", QStringLiteral("public/order/reset"), body);
    co_return orderNoFromResponse(co_await api_.send(r));
  }
  const auto quantity = PpanelAdapters::periodTypeToQuantity(period);
  if (!quantity) throw PanelFailure(l10n().createOrderFailed());
  Json body = subscribeIdAndQuantity(planId, *quantity);
  if (const QString coupon = trimmedCoupon(couponCode); !coupon.isEmpty()) body["coupon"] = toStd(coupon);
  co_return orderNoFromResponse(
      co_await api_.send(PpanelHttp::mutatingJsonRequest("POST", QStringLiteral("public/order/purchase"), body)));
}

QCoro::Task<OrderCheckout> PpanelShopHttp::purchasePlanWithPayment(std::optional<QString> couponCode,
                                                                   qint64 paymentMethodId, QString period,
                                                                   qint64 planId, std::optional<qint64> quantity) {
  const auto q = PpanelAdapters::resolvePurchaseQuantity(quantity, period);
  if (!q) throw PanelFailure(l10n().createOrderFailed());
  Json body = subscribeIdAndQuantity(planId, *q);
  body["payment"] = toStd(QString::number(paymentMethodId));
  body["coupon"] = toStd(trimmedCoupon(couponCode));
  OrderCheckout out;
  out.orderNo = orderNoFromResponse(
      co_await api_.send(PpanelHttp::mutatingJsonRequest("POST", QStringLiteral("public/order/purchase"), body)));
  co_return out;
}

QCoro::Task<PpanelOrderPre> PpanelShopHttp::previewOrder(std::optional<QString> couponCode, qint64 quantity,
                                                         qint64 planId) {
  Json body = subscribeIdAndQuantity(planId, quantity);
  body["payment"] = "1";
  body["coupon"] = toStd(trimmedCoupon(couponCode));
  const HttpResponse resp =
      co_await api_.send(PpanelHttp::jsonRequest("POST", QStringLiteral("public/order/pre"), body));
  if (auto pre = PpanelOrderPre::fromEnvelope(resp.body)) co_return *pre;
  const QString note = answers::messageOf(resp.body).value_or(QString());
  throw PanelFailure(note.isEmpty() ? l10n().createOrderFailedServerError() : note);
}

QCoro::Task<Json> PpanelShopHttp::checkCoupon(QString code, qint64 planId) {
  const Json body = {{"code", toStd(code)}, {"plan_id", planId}};
  const HttpRequest r = PpanelHttp::jsonRequest("POST", QStringLiteral("public/user/coupon/check"), body);
  const HttpResponse resp = co_await api_.send(r);
  failOnMessageWithoutData(resp.body);
  if (accepted(resp) && dataPresent(resp.body))
    co_return normalizeStringKeyMap(resp.body["data"].is_object() ? resp.body["data"] : Json::object());
  throw PanelFailure(l10n().checkCouponFailedServerError());
}

QCoro::Task<OrderResponse> PpanelShopHttp::fetchOrders() {
  const HttpRequest r = jsonGet(withQuery(QStringLiteral("public/order/list"), {{"page", "1"}, {"size", "10"}}));
  const HttpResponse resp = co_await api_.send(r);
  failOnMessageWithoutData(resp.body);
  const auto rows = resp.status == 200 ? PpanelAdapters::listFromEnvelope(resp.body) : std::nullopt;
  if (!rows) throw PanelFailure(l10n().getOrderDataFailedServerError());
  OrderResponse out;
  for (const auto& row : *rows)
    if (row.is_object()) out.data.push_back(Order::fromJson(PpanelAdapters::orderRowToLegacyOrderJson(row)));
  co_return out;
}

QCoro::Task<OrderDetail> PpanelShopHttp::fetchOrderDetail(QString orderNo) {
  const HttpRequest r = jsonGet(withQuery(QStringLiteral("public/order/detail"), {{"order_no", orderNo}}));
  const HttpResponse resp = co_await api_.send(r);
  if (resp.body.is_object() && !PpanelAdapters::isOkEnvelope(resp.body))
    if (auto m = PpanelAdapters::failureMessage(resp.body)) throw PanelFailure(*m);
  const auto row = resp.status == 200 ? PpanelAdapters::mapFromEnvelope(resp.body) : std::nullopt;
  if (!row) throw PanelFailure(l10n().getOrderDetailFailedServerError());
  co_return OrderDetail::fromJson(PpanelAdapters::orderRowToLegacyOrderJson(*row));
}

QCoro::Task<bool> PpanelShopHttp::cancelOrder(QString orderNo) {
  const Json body = {{"orderNo", toStd(orderNo)}};
  const HttpRequest r = PpanelHttp::jsonRequest("POST", QStringLiteral("public/order/close"), body);
  const HttpResponse resp = co_await api_.send(r);
  if (accepted(resp)) co_return true;
  failWithPanelMessage(resp.body, l10n().cancelOrderFailed());
}

QCoro::Task<qint64> PpanelShopHttp::checkOrderStatus(QString orderNo) {
  co_return (co_await fetchOrderDetail(orderNo)).status;
}

// --- Checkout ----------------------------------------------------------------------

QCoro::Task<Json> PpanelShopHttp::paymentRowsAt(QString path) {
  const HttpResponse resp = co_await api_.send(jsonGet(path));
  const Json& body = resp.body;
  if (body.is_object()) {
    if (auto m = requests::messageMember(body); m && (!dataPresent(body) || resp.status != 200)) throw PanelFailure(*m);
    if (resp.status == 200 && PpanelAdapters::isOkEnvelope(body) && dataPresent(body)) {
      const Json& data = body["data"];
      if (data.is_array()) co_return data;
      if (data.is_object() && data.contains("list") && data["list"].is_array()) co_return data["list"];
    }
  }
  throw PanelFailure(l10n().getPaymentMethodFailedServerError());
}

QCoro::Task<std::vector<PaymentMethod>> PpanelShopHttp::fetchPaymentMethods() {
  std::optional<Json> rows;
  try {
    rows = co_await paymentRowsAt(QStringLiteral("public/portal/payment-method"));
  } catch (...) {
  }
  if (!rows) rows = co_await paymentRowsAt(QStringLiteral("public/user/order/getPaymentMethod"));
  std::vector<PaymentMethod> out;
  for (const auto& row : *rows)
    if (row.is_object()) out.push_back(PaymentMethod::fromJson(PpanelAdapters::normalizePaymentMethodRow(row)));
  co_return out;
}

QCoro::Task<Checkout> PpanelShopHttp::submitPayment(QString orderNo, std::optional<QString> returnUrl) {
  Json body = {{"orderNo", toStd(orderNo)}};
  if (returnUrl && !returnUrl->isEmpty()) body["returnUrl"] = toStd(*returnUrl);
  const HttpResponse resp =
      co_await api_.send(PpanelHttp::mutatingJsonRequest("POST", QStringLiteral("public/portal/order/checkout"), body));
  if (auto checkout = PpanelAdapters::checkoutResultFromEnvelope(resp.body)) co_return *checkout;
  failWithPanelMessage(resp.body, l10n().submitPaymentFailedServerError());
}

// --- Top-up, gift cards and next period ----------------------------------------------

QCoro::Task<OrderCheckout> PpanelShopHttp::createBalanceRechargeOrder(qint64 amountCents, qint64 paymentMethodId) {
  const Json body = {{"amount", amountCents}, {"payment", toStd(QString::number(paymentMethodId))}};
  const HttpResponse resp =
      co_await api_.send(PpanelHttp::mutatingJsonRequest("POST", QStringLiteral("public/order/recharge"), body));
  OrderCheckout out;
  out.orderNo = orderNoFromResponse(resp);
  // Only a data object carries a payment target; a bare order number is no link.
  if (resp.body.value("data", Json()).is_object()) out.checkout = PpanelAdapters::checkoutResultFromEnvelope(resp.body);
  co_return out;
}

QCoro::Task<bool> PpanelShopHttp::redeemGiftCard(QString code) {
  const Json payload = {{"giftcard", toStd(code)}};
  const HttpRequest r = PpanelHttp::jsonRequest("POST", QStringLiteral("public/user/redeemgiftcard"), payload);
  const HttpResponse resp = co_await api_.send(r);
  const Json& body = resp.body;
  if (body.is_object() && PpanelAdapters::isOkEnvelope(body) && body.value("data", Json()) == Json(true))
    co_return true;
  throw PanelFailure(requests::messageMember(body).value_or(l10n().redeemGiftCardFailed()));
}

QCoro::Task<bool> PpanelShopHttp::redeemXboardGiftCard(QString code) {
  const Json payload = {{"code", toStd(code)}};
  const HttpRequest r = PpanelHttp::jsonRequest("POST", QStringLiteral("public/user/gift-card/redeem"), payload);
  const HttpResponse resp = co_await api_.send(r);
  const Json& body = resp.body;
  if (!body.is_object()) throw PanelFailure(l10n().redeemGiftCardFailed());
  if (resp.status == 200 && body.value("status", Json()) == Json("success")) co_return true;
  throw PanelFailure(requests::messageMember(body).value_or(l10n().redeemGiftCardFailed()));
}

QCoro::Task<> PpanelShopHttp::startNextSubscriptionPeriod() {
  HttpRequest r = PpanelHttp::jsonRequest("POST", QStringLiteral("public/user/newPeriod"));
  r.setHeader("Content-Type", "application/x-www-form-urlencoded");
  const HttpResponse resp = co_await api_.send(std::move(r));
  const Json& body = resp.body;
  if (body.is_object()) {
    const Json data = body.value("data", Json());
    if (accepted(resp) && !data.is_null() && data != Json(false)) co_return;
    const QString message = requests::messageMember(body).value_or(QString());
    if (!message.isEmpty()) throw PanelFailure(message);
  }
  throw PanelFailure(l10n().advanceNextPeriodFailed());
}

// --- Invitations, commissions and check-in -------------------------------------------

QCoro::Task<Json> PpanelShopHttp::fetchUserRawMap() {
  const HttpResponse resp = co_await api_.send(jsonGet(QStringLiteral("public/user/info")));
  if (resp.status == 200)
    if (auto user = PpanelAdapters::mapFromEnvelope(resp.body)) co_return *user;
  throw PanelFailure(l10n().getUserInfoFailedServerError());
}

QCoro::Task<InviteCodeResponse> PpanelShopHttp::fetchInviteCodes() {
  const Json user = co_await fetchUserRawMap();
  const HttpResponse resp = co_await api_.send(jsonGet(QStringLiteral("public/user/affiliate/count")));
  std::optional<Json> affiliate;
  if (resp.status == 200) {
    affiliate = PpanelAdapters::mapFromEnvelope(resp.body);
  } else if (auto m = PpanelAdapters::failureMessage(resp.body)) {
    throw PanelFailure(*m);
  }
  std::optional<Json> site;
  try {
    site = co_await api_.ppanelHttp().loadSiteConfigForWithdraw();
  } catch (...) {
  }
  co_return InviteCodeResponse::fromJson(PpanelAdapters::inviteCodeResponseToLegacyJson(affiliate, site, user));
}

QCoro::Task<> PpanelShopHttp::createInviteCode() {
  const Json user = co_await fetchUserRawMap();
  const Json code = user.value("refer_code", Json());
  if (!code.is_null() && !textForm(code).trimmed().isEmpty()) co_return;
  throw PanelFailure(l10n().createInviteCodeFailed());
}

QCoro::Task<CommissionRecordsResponse> PpanelShopHttp::fetchCommissionDetails() {
  const HttpRequest r =
      jsonGet(withQuery(QStringLiteral("public/user/commission_log"), {{"page", "1"}, {"size", "50"}}));
  const HttpResponse resp = co_await api_.send(r);
  if (resp.status != 200)
    throw PanelFailure(lang::labelWithDetail(l10n().getCommissionFailed(), QStringLiteral("HTTP %1").arg(resp.status)),
                       FailureKind::status, resp.status);
  if (resp.raw.isEmpty() || resp.body.is_null()) throw PanelFailure(l10n().getCommissionFailedEmptyResponse());
  failOnMessageWithoutData(resp.body);
  co_return CommissionRecordsResponse::fromJson(PpanelAdapters::commissionLogsEnvelopeToLegacyJson(resp.body));
}

QCoro::Task<Json> PpanelShopHttp::fetchWithdrawConfig() {
  co_return PpanelAdapters::withdrawCompatFromSiteConfig(co_await api_.ppanelHttp().loadSiteConfigForWithdraw());
}

QCoro::Task<bool> PpanelShopHttp::submitWithdraw(QString account, QString method) {
  // The panel takes no amount from the form: the whole commission balance is applied for.
  const qint64 balance = PpanelAdapters::commissionBalanceOf(co_await fetchUserRawMap());
  if (balance < 1) throw PanelFailure(l10n().withdrawFailed());
  const Json body = {{"amount", balance}, {"content", toStd(method + QStringLiteral(": ") + account)}};
  const HttpResponse resp =
      co_await api_.send(PpanelHttp::jsonRequest("POST", QStringLiteral("public/user/commission_withdraw"), body));
  if (accepted(resp)) co_return true;
  failWithPanelMessage(resp.body, l10n().submitWithdrawFailedServerError());
}

QCoro::Task<bool> PpanelShopHttp::transferCommission(qint64 amountCents) {
  if (amountCents < 1) co_return false;
  const Json body = {{"amount", amountCents}, {"content", "transfer_to_balance"}};
  const HttpResponse resp =
      co_await api_.send(PpanelHttp::jsonRequest("POST", QStringLiteral("public/user/commission_withdraw"), body));
  if (accepted(resp)) co_return true;
  failWithPanelMessage(resp.body, l10n().transferCommissionFailedServerError());
}

QCoro::Task<QString> PpanelShopHttp::checkIn() {
  const HttpResponse resp = co_await api_.send(jsonGet(QStringLiteral("public/user/checkin")));
  const Json& body = resp.body;
  if (body.is_object()) {
    const Json message = body.value("message", Json());
    const bool hasMessage = message.is_string() && !message.get<std::string>().empty();
    const bool textOrNone = message.is_null() || message.is_string();
    // Only `data` true is a check-in; a message beside anything else is the refusal.
    if (textOrNone && PpanelAdapters::isOkEnvelope(body) && body.value("data", Json()) == Json(true))
      co_return hasMessage ? toQString(message.get<std::string>()) : l10n().checkinSuccess();
    if (hasMessage) throw PanelFailure(toQString(message.get<std::string>()));
  }
  throw PanelFailure(l10n().checkinFailed());
}

}  // namespace qor::panel

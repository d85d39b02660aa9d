// The shop operations of the panel facade: plans, orders, checkout, top-up, gift
// cards, invitations, commissions and check-in. The v2board dialect is answered
// here; the ppanel one by PpanelShopHttp.

#include <QUrlQuery>

#include "common/json_ext.h"
#include "l10n/app_localizations.h"
#include "l10n/messages.h"
#include "panel/config_service.h"
#include "panel/panel_log.h"
#include "panel/panel_requests.h"
#include "panel/ppanel_shop.h"

namespace qor::panel {

using namespace requests;

namespace {

HttpRequest get(QString path) {
  HttpRequest r;
  r.path = std::move(path);
  r.acceptAnyStatus = true;
  return r;
}

HttpRequest noReplay(HttpRequest r) {
  r.extras["noRetry"] = true;
  return r;
}

QString withQuery(const QString& path, std::initializer_list<std::pair<const char*, QString>> items) {
  QUrlQuery q;
  for (const auto& [k, v] : items)
    q.addQueryItem(QString::fromLatin1(k), QString::fromUtf8(QUrl::toPercentEncoding(v)));
  return path + QLatin1Char('?') + q.toString(QUrl::FullyEncoded);
}

// The v2board answer rule: a body that is no object fails with serverError; a
// message without data fails with the message, and so does any message beside a
// status other than 200 where `strict`; status 200 with data gives the data.
Json v2Data(const HttpResponse& resp, const QString& serverError, bool strict) {
  const Json& body = resp.body;
  if (!body.is_object()) throw PanelFailure(serverError);
  const auto message = messageMember(body);
  if (message && (!hasData(body) || (strict && resp.status != 200))) throw PanelFailure(*message);
  if (resp.status == 200 && hasData(body)) return body["data"];
  throw PanelFailure(serverError);
}

// The panel's flag for a withdrawal, a transfer or a cancel.
bool resultFlag(const Json& data) {
  if (data.is_boolean()) return data.get<bool>();
  if (data.is_string()) return toQString(data.get<std::string>()).toLower() == QLatin1String("true");
  if (data.is_number_integer()) return data.get<qint64>() != 0;
  return false;
}

// A plan request the session no longer covers fails as every mapped operation does.
void failOnExpiredSession(const HttpResponse& resp) {
  if (resp.status == 401 || resp.status == 403) throw PanelFailure(l10n().loginStatusExpired());
}

// A gift-card redemption: JSON with the code under `key`; only 2xx answers come back.
HttpRequest giftCardPost(QString path, const char* key, const QString& code) {
  HttpRequest r;
  r.method = "POST";
  r.path = std::move(path);
  r.body = QByteArray::fromStdString(Json{{key, toStd(code)}}.dump());
  return r;
}

// True when the answer's `key` holds `success`; else the panel's message.
bool judgeGiftCard(const Json& body, const char* key, const Json& success) {
  if (!body.is_object()) throw PanelFailure(l10n().redeemGiftCardFailed());
  if (body.value(key, Json()) == success) return true;
  throw PanelFailure(messageMember(body).value_or(l10n().redeemGiftCardFailed()));
}

}  // namespace

void ApiService::requireToken(const QString& notLoggedIn) const {
  if (!token_ || token_->isEmpty()) throw PanelFailure(notLoggedIn);
}

PpanelShopHttp& ApiService::ppanelShop() {
  if (!ppanelShop_) {
    ppanelShop_ = std::make_shared<PpanelShopHttp>(*this);
    onClearPpanelCaches.push_back([shop = std::weak_ptr<PpanelShopHttp>(ppanelShop_)] {
      if (auto s = shop.lock()) s->clearCaches();
    });
  }
  return *ppanelShop_;
}

// --- Plans -----------------------------------------------------------------------

QCoro::Task<PlanResponse> ApiService::fetchPlans() {
  requireToken(l10n().notLoggedInCannotGetData());
  auto op = [this](std::shared_ptr<CancelToken> cancel) -> QCoro::Task<PlanResponse> {
    if (isPpanel()) co_return co_await ppanelShop().fetchPlans(cancel);
    HttpRequest r = get(QStringLiteral("/user/plan/fetch"));
    r.cancelToken = cancel;
    r.extras["noReplayOnTimeout"] = true;  // the plans tab waits for it
    const HttpResponse resp = co_await send(std::move(r));
    failOnServerStatus(resp);
    if (!resp.body.is_object()) throw PanelFailure(l10n().getOrderDataFailedServerError());
    failOnExpiredSession(resp);
    if (auto m = messageMember(resp.body); m && !hasData(resp.body)) throw PanelFailure(*m);
    co_return PlanResponse::fromJson(resp.body);
  };
  co_return co_await executeRequest<PlanResponse>(op);
}

QCoro::Task<PlanDetail> ApiService::fetchPlanDetail(qint64 planId) {
  requireToken(l10n().notLoggedInCannotGetData());
  auto op = [this, planId](std::shared_ptr<CancelToken> cancel) -> QCoro::Task<PlanDetail> {
    if (isPpanel()) {
      const Json plan = co_await ppanelShop().fetchPlanDetailJson(planId, cancel);
      try {
        co_return PlanDetail::fromJson(plan);
      } catch (...) {
      }
      throw PanelFailure(l10n().parsePlanDetailFailed());
    }
    HttpRequest r = get(withQuery(QStringLiteral("/user/plan/fetch"), {{"id", QString::number(planId)}}));
    r.cancelToken = cancel;
    const HttpResponse resp = co_await send(std::move(r));
    failOnServerStatus(resp);
    failOnExpiredSession(resp);
    const Json& body = resp.body;
    const bool notExist = messageMember(body) == QStringLiteral("订阅计划不存在");
    if (resp.status == 200) {
      if (hasData(body)) {
        try {
          co_return PlanDetail::fromJson(
              normalizeStringKeyMap(body["data"].is_object() ? body["data"] : Json::object()));
        } catch (...) {
        }
        throw PanelFailure(l10n().parsePlanDetailFailed());
      }
      throw PanelFailure(notExist ? l10n().subscriptionPlanNotExist() : l10n().getPlanDetailFailedFormatError());
    }
    if (notExist) throw PanelFailure(l10n().subscriptionPlanNotExist());
    throw PanelFailure(lang::labelWithDetail(l10n().getPlanDetailFailed(), QString::number(resp.status)),
                       FailureKind::status, resp.status);
  };
  co_return co_await executeRequest<PlanDetail>(op);
}

// --- Orders ----------------------------------------------------------------------

QCoro::Task<QString> ApiService::createOrder(qint64 planId, QString period, std::optional<QString> couponCode) {
  requireToken(l10n().notLoggedInCannotCreateOrder());
  std::exception_ptr failure;
  QString orderNo;
  try {
    if (isPpanel()) {
      orderNo = co_await ppanelShop().createOrder(planId, period, couponCode);
    } else {
      const HttpRequest r = noReplay(
          formPost(QStringLiteral("/user/order/save"), formOf({{"period", period},
                                                               {"plan_id", QString::number(planId)},
                                                               {"coupon_code", couponCode.value_or(QString())}})));
      const HttpResponse resp = co_await send(r);
      orderNo = textForm(v2Data(resp, l10n().createOrderFailedServerError(), true));
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return orderNo;
  try {
    std::rethrow_exception(failure);
  } catch (const HttpError& e) {
    const auto m = e.response ? messageMember(e.response->body) : std::nullopt;
    if (m && !m->isEmpty()) throw PanelFailure(*m);
    throw PanelFailure(l10n().createOrderFailedNetwork());
  } catch (...) {
  }
  std::rethrow_exception(handleError(failure, l10n().createOrderFailed()));
}

QCoro::Task<OrderCheckout> ApiService::createPpanelPlanOrderWithPayment(std::optional<QString> couponCode,
                                                                        qint64 paymentMethodId, QString period,
                                                                        qint64 planId, std::optional<qint64> quantity) {
  requireToken(l10n().notLoggedInCannotCreateOrder());
  co_return co_await ppanelShop().purchasePlanWithPayment(couponCode, paymentMethodId, period, planId, quantity);
}

QCoro::Task<PpanelOrderPre> ApiService::previewPpanelOrder(std::optional<QString> couponCode, qint64 quantity,
                                                           qint64 planId) {
  if (!isPpanel()) throw std::logic_error("previewPpanelOrder is only for PPanel");
  co_return co_await ppanelShop().previewOrder(couponCode, quantity, planId);
}

QCoro::Task<Json> ApiService::checkCoupon(QString code, qint64 planId) {
  requireToken(l10n().notLoggedInCannotCheckCoupon());
  auto op = [this, code, planId]() -> QCoro::Task<Json> {
    if (isPpanel()) co_return co_await ppanelShop().checkCoupon(code, planId);
    const HttpRequest r =
        formPost(QStringLiteral("/user/coupon/check"), formOf({{"code", code}, {"plan_id", QString::number(planId)}}));
    const HttpResponse resp = co_await send(r);
    const Json data = v2Data(resp, l10n().checkCouponFailedServerError(), false);
    if (!data.is_object()) throw PanelFailure(l10n().checkCouponFailedServerError());
    co_return normalizeStringKeyMap(data);
  };
  co_return co_await mapped<Json>(*this, l10n().checkCouponFailed(), op);
}

QCoro::Task<OrderResponse> ApiService::fetchOrders() {
  requireToken(l10n().notLoggedInCannotGetOrder());
  auto op = [this]() -> QCoro::Task<OrderResponse> {
    if (isPpanel()) co_return co_await ppanelShop().fetchOrders();
    HttpRequest r;
    r.path = QStringLiteral("/user/order/fetch");
    const HttpResponse resp = co_await send(std::move(r));
    v2Data(resp, l10n().getOrderDataFailedServerError(), false);
    co_return OrderResponse::fromJson(resp.body);
  };
  co_return co_await mapped<OrderResponse>(*this, l10n().getOrderDataFailed(), op);
}

QCoro::Task<OrderDetail> ApiService::fetchOrderDetail(QString orderNo) {
  requireToken(l10n().notLoggedInCannotGetOrderDetail());
  auto op = [this, orderNo]() -> QCoro::Task<OrderDetail> {
    if (isPpanel()) co_return co_await ppanelShop().fetchOrderDetail(orderNo);
    const HttpRequest r = get(withQuery(QStringLiteral("/user/order/detail"), {{"trade_no", orderNo}}));
    const HttpResponse resp = co_await send(r);
    const Json data = v2Data(resp, l10n().getOrderDetailFailedServerError(), true);
    if (!data.is_object()) throw PanelFailure(l10n().getOrderDetailFailedServerError());
    co_return OrderDetail::fromJson(data);
  };
  co_return co_await mapped<OrderDetail>(*this, l10n().getOrderDetailFailed(), op);
}

QCoro::Task<bool> ApiService::cancelOrder(QString orderNo) {
  requireToken(l10n().notLoggedInCannotCancelOrder());
  auto op = [this, orderNo]() -> QCoro::Task<bool> {
    if (isPpanel()) co_return co_await ppanelShop().cancelOrder(orderNo);
    const HttpRequest r = formPost(QStringLiteral("/user/order/cancel"), formOf({{"trade_no", orderNo}}));
    const HttpResponse resp = co_await send(r);
    co_return resultFlag(v2Data(resp, l10n().cancelOrderFailed(), false));
  };
  co_return co_await mapped<bool>(*this, l10n().cancelOrderFailed(), op);
}

QCoro::Task<qint64> ApiService::checkOrderStatus(QString orderNo) {
  requireToken(l10n().notLoggedInCannotCheckOrderStatus());
  auto op = [this, orderNo]() -> QCoro::Task<qint64> {
    if (isPpanel()) co_return co_await ppanelShop().checkOrderStatus(orderNo);
    HttpRequest r;
    r.path = withQuery(QStringLiteral("/user/order/check"), {{"trade_no", orderNo}});
    const Json data = v2Data(co_await send(std::move(r)), l10n().checkOrderStatusFailedServerError(), false);
    if (data.is_number_integer()) co_return data.get<qint64>();
    co_return wholeNumberText(textForm(data)).value_or(0);
  };
  co_return co_await mapped<qint64>(*this, l10n().checkOrderStatusFailed(), op);
}

// --- Checkout --------------------------------------------------------------------

QCoro::Task<std::vector<PaymentMethod>> ApiService::fetchPaymentMethods() {
  requireToken(l10n().notLoggedInCannotGetPaymentMethod());
  using Methods = std::vector<PaymentMethod>;
  auto op = [this]() -> QCoro::Task<Methods> {
    if (isPpanel()) co_return co_await ppanelShop().fetchPaymentMethods();
    HttpRequest r = get(QStringLiteral("/user/order/getPaymentMethod"));
    r.setHeader("Content-Type", "application/x-www-form-urlencoded");
    const Json data = v2Data(co_await send(std::move(r)), l10n().getPaymentMethodFailedServerError(), true);
    if (!data.is_array()) throw PanelFailure(l10n().getPaymentMethodFailedServerError());
    Methods out;
    for (const auto& row : data) out.push_back(PaymentMethod::fromJson(row));
    co_return out;
  };
  co_return co_await mapped<Methods>(*this, l10n().getPaymentMethodFailed(), op);
}

Headers ApiService::checkoutContextHeaders() const {
  QString base = apiBaseUrl_.value_or(QString()).trimmed();
  if (base.isEmpty()) base = client_->options().baseUrl.trimmed();
  if (base.isEmpty()) return {};
  const QUrl url(base, QUrl::StrictMode);
  if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) return {};
  QString origin = url.scheme() + QStringLiteral("://") + url.host();
  if (url.port() != -1) origin += QLatin1Char(':') + QString::number(url.port());
  return {{"Origin", origin.toUtf8()}, {"Referer", (origin + QLatin1Char('/')).toUtf8()}};
}

QCoro::Task<Checkout> ApiService::submitPayment(QString orderNo, qint64 paymentMethodId) {
  requireToken(l10n().notLoggedInCannotSubmitPayment());
  auto op = [this, orderNo, paymentMethodId]() -> QCoro::Task<Checkout> {
    if (isPpanel()) {
      const auto returnUrl = PpanelAdapters::checkoutReturnUrl(apiBaseUrl_.value_or(QString()), orderNo);
      co_return co_await ppanelShop().submitPayment(orderNo, returnUrl);
    }
    HttpRequest r = noReplay(formPost(QStringLiteral("/user/order/checkout"),
                                      formOf({{"trade_no", orderNo}, {"method", QString::number(paymentMethodId)}})));
    for (const auto& [name, value] : checkoutContextHeaders()) r.setHeader(name, value);
    const HttpResponse resp = co_await send(std::move(r));
    const Json data = v2Data(resp, l10n().submitPaymentFailedServerError(), true);
    Checkout c;
    c.type = CheckoutPaymentType::read(resp.body.value("type", Json()));
    c.data = textForm(data);
    co_return c;
  };
  co_return co_await mapped<Checkout>(*this, l10n().submitPaymentFailed(), op);
}

// --- Top-up, gift cards and next period --------------------------------------------

QCoro::Task<QString> ApiService::createBalanceRechargeOrder(qint64 amountCents, qint64 paymentMethodId) {
  requireToken(l10n().notLoggedInCannotCreateOrder());
  auto op = [this, amountCents, paymentMethodId]() -> QCoro::Task<QString> {
    if (isPpanel()) co_return (co_await ppanelShop().createBalanceRechargeOrder(amountCents, paymentMethodId)).orderNo;
    const HttpRequest r =
        noReplay(formPost(QStringLiteral("/user/order/save"), formOf({{"period", QStringLiteral("deposit")},
                                                                      {"deposit_amount", QString::number(amountCents)},
                                                                      {"plan_id", QStringLiteral("0")}})));
    co_return textForm(v2Data(co_await send(r), l10n().createOrderFailedServerError(), true));
  };
  co_return co_await mapped<QString>(*this, l10n().createOrderFailed(), op);
}

QCoro::Task<OrderCheckout> ApiService::createPpanelBalanceRechargeOrder(qint64 amountCents, qint64 paymentMethodId) {
  requireToken(l10n().notLoggedInCannotCreateOrder());
  co_return co_await ppanelShop().createBalanceRechargeOrder(amountCents, paymentMethodId);
}

QCoro::Task<bool> ApiService::redeemGiftCard(QString code) {
  requireToken(l10n().notLoggedInCannotRedeemGiftCard());
  auto op = [this, code]() -> QCoro::Task<bool> {
    if (isPpanel()) co_return co_await ppanelShop().redeemGiftCard(code);
    const HttpRequest r = giftCardPost(QStringLiteral("/user/redeemgiftcard"), "giftcard", code);
    co_return judgeGiftCard((co_await send(r)).body, "data", Json(true));
  };
  co_return co_await mapped<bool>(*this, l10n().redeemGiftCardFailed(), op);
}

QCoro::Task<bool> ApiService::redeemXboardGiftCard(QString code) {
  requireToken(l10n().notLoggedInCannotRedeemGiftCard());
  auto op = [this, code]() -> QCoro::Task<bool> {
    if (isPpanel()) co_return co_await ppanelShop().redeemXboardGiftCard(code);
    const HttpRequest r = giftCardPost(QStringLiteral("/user/gift-card/redeem"), "code", code);
    co_return judgeGiftCard((co_await send(r)).body, "status", Json("success"));
  };
  co_return co_await mapped<bool>(*this, l10n().redeemGiftCardFailed(), op);
}

QCoro::Task<bool> ApiService::redeemGiftCardAsConfigured(QString code) {
  const auto doc = ConfigService::instance().currentConfig();
  if (doc && doc->exchange == 2) co_return co_await redeemXboardGiftCard(code);
  co_return co_await redeemGiftCard(code);
}

QCoro::Task<> ApiService::startNextSubscriptionPeriod() {
  requireToken(l10n().notLoggedInCannotGetSubscribe());
  auto op = [this]() -> QCoro::Task<> {
    if (isPpanel()) co_return co_await ppanelShop().startNextSubscriptionPeriod();
    const HttpRequest r = formPost(QStringLiteral("/user/newPeriod"), QByteArray());
    const HttpResponse resp = co_await send(r);
    const Json& body = resp.body;
    if (!body.is_object()) throw PanelFailure(l10n().advanceNextPeriodFailed());
    const Json data = body.value("data", Json());
    if (resp.status == 200 && !data.is_null() && data != Json(false)) co_return;
    const QString message = messageMember(body).value_or(QString());
    throw PanelFailure(message.isEmpty() ? l10n().advanceNextPeriodFailed() : message);
  };
  co_await mapped<void>(*this, l10n().advanceNextPeriodFailed(), op);
}

// --- Invitations, commissions and check-in -----------------------------------------

QCoro::Task<InviteCodeResponse> ApiService::fetchInviteCodes() {
  requireToken(l10n().notLoggedInCannotGetInviteCode());
  auto op = [this]() -> QCoro::Task<InviteCodeResponse> {
    if (isPpanel()) co_return co_await ppanelShop().fetchInviteCodes();
    const HttpResponse resp = co_await send(get(QStringLiteral("/user/invite/fetch")));
    if (resp.status != 200)
      throw PanelFailure(
          lang::labelWithDetail(l10n().getInviteCodeFailed(), QStringLiteral("HTTP %1").arg(resp.status)),
          FailureKind::status, resp.status);
    if (resp.raw.isEmpty() || resp.body.is_null()) throw PanelFailure(l10n().getInviteCodeFailedEmptyResponse());
    if (!resp.body.is_object()) throw PanelFailure(l10n().getInviteCodeFailedFormatError());
    if (auto m = messageMember(resp.body); m && !hasData(resp.body)) throw PanelFailure(*m);
    if (!hasData(resp.body)) throw PanelFailure(l10n().getInviteCodeFailedEmptyData());
    const Json& data = resp.body["data"];
    if (!data.is_object()) throw PanelFailure(l10n().getInviteCodeFailedFormatError());
    if (!data.contains("codes") || !data.contains("stat"))
      throw PanelFailure(l10n().getInviteCodeFailedMissingFields());
    co_return InviteCodeResponse::fromJson(data);
  };
  co_return co_await mapped<InviteCodeResponse>(*this, l10n().getInviteCodeFailed(), op);
}

QCoro::Task<> ApiService::createInviteCode() {
  requireToken(l10n().notLoggedInCannotCreateInviteCode());
  auto op = [this]() -> QCoro::Task<> {
    if (isPpanel()) co_return co_await ppanelShop().createInviteCode();
    const HttpResponse resp = co_await send(get(QStringLiteral("/user/invite/save")));
    const auto message = messageMember(resp.body);
    if (resp.status != 200) throw PanelFailure(message.value_or(l10n().serverErrorWithStatus(resp.status)));
    if (!resp.body.is_object()) throw PanelFailure(l10n().createInviteCodeFailedEmptyResponse());
    if (!hasData(resp.body)) throw PanelFailure(message.value_or(l10n().createInviteCodeFailedInvalidResponse()));
    if (resp.body["data"] == Json(true)) co_return;
    throw PanelFailure(message.value_or(l10n().createInviteCodeFailed()));
  };
  co_await mapped<void>(*this, l10n().createInviteCodeFailed(), op);
}

QCoro::Task<CommissionRecordsResponse> ApiService::fetchCommissionDetails() {
  requireToken(l10n().notLoggedInCannotGetCommission());
  using R = CommissionRecordsResponse;
  auto op = [this]() -> QCoro::Task<R> {
    if (isPpanel()) co_return co_await ppanelShop().fetchCommissionDetails();
    const HttpResponse resp = co_await send(get(QStringLiteral("/user/invite/details")));
    if (resp.status != 200)
      throw PanelFailure(
          lang::labelWithDetail(l10n().getCommissionFailed(), QStringLiteral("HTTP %1").arg(resp.status)),
          FailureKind::status, resp.status);
    if (resp.raw.isEmpty() || resp.body.is_null()) throw PanelFailure(l10n().getCommissionFailedEmptyResponse());
    if (!resp.body.is_object()) throw PanelFailure(l10n().getCommissionFailed());
    if (auto m = messageMember(resp.body); m && !hasData(resp.body)) throw PanelFailure(*m);
    co_return R::fromJson(resp.body);
  };
  co_return co_await mapped<R>(*this, l10n().getCommissionFailed(), op);
}

QCoro::Task<Json> ApiService::fetchWithdrawConfig() {
  requireToken(l10n().notLoggedInCannotGetWithdrawConfig());
  auto op = [this]() -> QCoro::Task<Json> {
    if (isPpanel()) co_return co_await ppanelShop().fetchWithdrawConfig();
    HttpRequest r = get(QStringLiteral("/user/comm/config"));
    r.setHeader("Content-Type", "application/x-www-form-urlencoded");
    const Json data = v2Data(co_await send(std::move(r)), l10n().getWithdrawConfigFailedServerError(), false);
    if (!data.is_object()) throw PanelFailure(l10n().getWithdrawConfigFailedFormatError());
    co_return normalizeStringKeyMap(data);
  };
  co_return co_await mapped<Json>(*this, l10n().getWithdrawConfigFailed(), op);
}

QCoro::Task<bool> ApiService::submitWithdraw(QString account, QString method) {
  requireToken(l10n().notLoggedInCannotSubmitWithdraw());
  std::exception_ptr failure;
  bool done = false;
  try {
    if (isPpanel()) {
      done = co_await ppanelShop().submitWithdraw(account, method);
    } else {
      const HttpRequest r = formPost(QStringLiteral("/user/ticket/withdraw"),
                                     formOf({{"withdraw_account", account}, {"withdraw_method", method}}));
      const HttpResponse resp = co_await send(r);
      done = resultFlag(v2Data(resp, l10n().submitWithdrawFailedServerError(), false));
    }
  } catch (const PanelFailure&) {
    failure = std::current_exception();
  } catch (...) {
    throw PanelFailure(l10n().getApiRequestFailed());
  }
  if (failure) std::rethrow_exception(handleError(failure, l10n().submitWithdrawFailed()));
  co_return done;
}

QCoro::Task<bool> ApiService::transferCommission(qint64 amountCents) {
  requireToken(l10n().notLoggedInCannotTransfer());
  auto op = [this, amountCents]() -> QCoro::Task<bool> {
    if (isPpanel()) co_return co_await ppanelShop().transferCommission(amountCents);
    const HttpRequest r =
        formPost(QStringLiteral("/user/transfer"), formOf({{"transfer_amount", QString::number(amountCents)}}));
    const HttpResponse resp = co_await send(r);
    const bool done = resultFlag(v2Data(resp, l10n().transferCommissionFailedServerError(), false));
    if (done) panelLog(QStringLiteral("划转佣金成功"));
    co_return done;
  };
  co_return co_await mapped<bool>(*this, l10n().transferCommissionFailed(), op);
}

QCoro::Task<QString> ApiService::checkIn() {
  requireToken(l10n().pleaseLogin());
  auto op = [this]() -> QCoro::Task<QString> {
    if (isPpanel()) co_return co_await ppanelShop().checkIn();
    HttpRequest r;
    r.path = QStringLiteral("/user/checkin");
    const Json body = (co_await send(std::move(r))).body;
    if (!body.is_object()) throw PanelFailure(l10n().checkinFailed());
    const Json message = body.value("message", Json());
    if (!message.is_null() && !message.is_string()) throw PanelFailure(l10n().checkinFailed());
    const bool hasMessage = message.is_string() && !message.get<std::string>().empty();
    // Only `data` true is a check-in; a message beside anything else is the refusal.
    if (body.value("data", Json()) != Json(true))
      throw PanelFailure(hasMessage ? toQString(message.get<std::string>()) : l10n().checkinFailed());
    co_return hasMessage ? toQString(message.get<std::string>()) : l10n().checkinSuccess();
  };
  co_return co_await mapped<QString>(*this, l10n().checkinFailed(), op);
}

}  // namespace qor::panel

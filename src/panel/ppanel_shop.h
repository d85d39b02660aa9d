#pragma once
// The ppanel dialect of the shop operations: the plan catalogue with its cache per
// request language, orders, payment, top-up, gift cards, invitations, commissions
// and check-in. Answers come back in the v2board shape; requests go through the
// panel client's chain (ApiService::send).

#include <memory>
#include <optional>
#include <vector>

#include <QCoro/QCoroTask>

#include "models/panel/shop.h"
#include "models/panel/support.h"
#include "panel/http_client.h"
#include "panel/shop_adapters.h"

namespace qor::panel {

class ApiService;

class PpanelShopHttp {
 public:
  explicit PpanelShopHttp(ApiService& api) : api_(api) {}

  void clearCaches();
  std::optional<QString> cachedCatalogueLanguage() const { return catalogueLanguage_; }

  QCoro::Task<PlanResponse> fetchPlans(std::shared_ptr<CancelToken> cancel);
  // The adapted catalogue, from the cache when it is of the current language.
  QCoro::Task<Json> fetchSubscribeCatalog(std::shared_ptr<CancelToken> cancel);
  QCoro::Task<Json> fetchPlanDetailJson(qint64 planId, std::shared_ptr<CancelToken> cancel);

  QCoro::Task<QString> createOrder(qint64 planId, QString period, std::optional<QString> couponCode);
  QCoro::Task<OrderCheckout> purchasePlanWithPayment(std::optional<QString> couponCode, qint64 paymentMethodId,
                                                     QString period, qint64 planId, std::optional<qint64> quantity);
  QCoro::Task<PpanelOrderPre> previewOrder(std::optional<QString> couponCode, qint64 quantity, qint64 planId);
  QCoro::Task<Json> checkCoupon(QString code, qint64 planId);
  QCoro::Task<OrderResponse> fetchOrders();
  QCoro::Task<OrderDetail> fetchOrderDetail(QString orderNo);
  QCoro::Task<bool> cancelOrder(QString orderNo);
  QCoro::Task<qint64> checkOrderStatus(QString orderNo);

  QCoro::Task<std::vector<PaymentMethod>> fetchPaymentMethods();
  QCoro::Task<Checkout> submitPayment(QString orderNo, std::optional<QString> returnUrl);

  QCoro::Task<OrderCheckout> createBalanceRechargeOrder(qint64 amountCents, qint64 paymentMethodId);
  QCoro::Task<bool> redeemGiftCard(QString code);
  QCoro::Task<bool> redeemXboardGiftCard(QString code);
  QCoro::Task<> startNextSubscriptionPeriod();

  QCoro::Task<Json> fetchUserRawMap();
  QCoro::Task<InviteCodeResponse> fetchInviteCodes();
  QCoro::Task<> createInviteCode();
  QCoro::Task<CommissionRecordsResponse> fetchCommissionDetails();
  QCoro::Task<Json> fetchWithdrawConfig();
  QCoro::Task<bool> submitWithdraw(QString account, QString method);
  QCoro::Task<bool> transferCommission(qint64 amountCents);
  QCoro::Task<QString> checkIn();

 private:
  QCoro::Task<HttpResponse> catalogueRequest(const QString& language, std::shared_ptr<CancelToken> cancel);
  QCoro::Task<Json> paymentRowsAt(QString path);
  ApiService& api_;
  std::optional<Json> catalogue_;
  std::optional<QString> catalogueLanguage_;
};

}  // namespace qor::panel

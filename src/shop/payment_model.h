#pragma once
// The payment page: one order (its card of amounts), the panel's payment methods with
// their handling fees, the pay button and what follows it (checkout, a link, a QR
// code, paid at once), the refresh, cancelling from the checkout dialog, and Back,
// which offers to cancel an order still waiting for payment.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "models/panel/shop.h"
#include "panel/shop_adapters.h"
#include "shell/presenter.h"
#include "shop/checkout.h"
#include "state/cell.h"
#include "view/page_model.h"

namespace qor::shop {

// What the page reaches outside itself; tests give their own. `from` is the page item.
struct PaymentEnv {
  std::function<QCoro::Task<OrderDetail>(QString)> fetchOrderDetail;
  std::function<QCoro::Task<std::vector<PaymentMethod>>()> fetchPaymentMethods;
  // ppanel: a new order with its method (coupon, method id, period, plan id, quantity).
  std::function<QCoro::Task<panel::OrderCheckout>(std::optional<QString>, qint64, QString, qint64,
                                                  std::optional<qint64>)>
      createPpanelOrder;
  std::function<QCoro::Task<panel::Checkout>(QString, qint64)> submitPayment;
  std::function<QCoro::Task<qint64>(QString)> checkOrderStatus;
  std::function<QCoro::Task<bool>(QString)> cancelOrder;
  // The applied remote configuration declares a ppanel panel.
  std::function<bool()> ppanelDeclared;
  // A short notice while the page is shown.
  std::function<void(shell::NoticeRequest)> toast;
  // A notice on the application's root, shown after the page has gone; nothing when
  // no window is shown.
  std::function<void(shell::NoticeRequest)> rootToast;
  std::function<QCoro::Task<std::optional<bool>>(QObject*, WarningConfirm)> confirm;
  std::function<QCoro::Task<CheckoutDialogOutcome>(QObject*, CheckoutDialogRequest)> checkoutDialog;
  std::function<QCoro::Task<bool>(QObject*, QUrl)> webView;
  // Opens an http(s) link in the system browser; false when it could not.
  std::function<bool(QUrl)> openExternal;
  // The payment refresh signal and the dashboard selected.
  std::function<void()> paymentSucceeded;
  // Every route above the first one of the page's navigator goes.
  std::function<void(QObject*)> closeRoutesAboveFirst;
  // Closes the page: with the value, or without one for an invalid QVariant.
  std::function<void(QObject*, QVariant)> closePage;
};
PaymentEnv defaultPaymentEnv();

// The colour of an order status on the order card.
enum class StatusTone { primary, red, green, plain };
StatusTone statusTone(qint64 status);

// The symbol and the absolute amount with two decimals; "Not available" for none.
QString formatPaymentPrice(std::optional<qint64> cents, const QString& symbol);

class PaymentModel : public qor::view::PageModel {
  Q_OBJECT
  QML_ELEMENT
  // The page item: while it lives the page counts as shown.
  Q_PROPERTY(QObject* page READ page WRITE setPage NOTIFY paramsChanged)
  Q_PROPERTY(QString orderNo READ orderNo WRITE setOrderNo NOTIFY paramsChanged)
  Q_PROPERTY(int planId READ planIdForQml WRITE setPlanIdFromQml NOTIFY paramsChanged)
  Q_PROPERTY(QString period READ period WRITE setPeriod NOTIFY paramsChanged)
  Q_PROPERTY(QVariant ppanelQuantity READ ppanelQuantityForQml WRITE setPpanelQuantityFromQml NOTIFY paramsChanged)
  Q_PROPERTY(QVariant couponCode READ couponCodeForQml WRITE setCouponCodeFromQml NOTIFY paramsChanged)
  Q_PROPERTY(int originalPrice READ originalPriceForQml WRITE setOriginalPriceFromQml NOTIFY paramsChanged)
  Q_PROPERTY(int finalPrice READ finalPriceForQml WRITE setFinalPriceFromQml NOTIFY paramsChanged)

  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
  // "loading", "error" or "main".
  Q_PROPERTY(QString view READ view NOTIFY changed)
  Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
  Q_PROPERTY(bool submitting READ submitting NOTIFY changed)
  Q_PROPERTY(QString effectiveOrderNo READ effectiveOrderNo NOTIFY changed)
  // The order card: {label, value, tone}; tone heading, bold, struck, deduction,
  // handling, total, or for the status primary, red, green, plain.
  Q_PROPERTY(QVariantList orderRows READ orderRows NOTIFY changed)
  // {id, name, feeLabel, selected, iconUrl} in the panel's order.
  Q_PROPERTY(QVariantList methods READ methodsForQml NOTIFY changed)
  Q_PROPERTY(bool hasMethods READ hasMethods NOTIFY changed)
  Q_PROPERTY(bool payEnabled READ payEnabled NOTIFY changed)
  Q_PROPERTY(QString payText READ payText NOTIFY changed)

 public:
  explicit PaymentModel(QObject* parent = nullptr);
  PaymentModel(PaymentEnv env, QObject* parent = nullptr);
  ~PaymentModel() override;

  QObject* page() const { return page_; }
  void setPage(QObject* page);
  QString orderNo() const { return orderNo_; }
  void setOrderNo(const QString& no);
  qint64 planId() const { return planId_; }
  int planIdForQml() const { return int(planId_); }
  void setPlanIdFromQml(int id) { setPlanId(id); }
  void setPlanId(qint64 id);
  QString period() const { return period_; }
  void setPeriod(const QString& period);
  std::optional<qint64> ppanelQuantity() const { return ppanelQuantity_; }
  QVariant ppanelQuantityForQml() const;
  void setPpanelQuantityFromQml(const QVariant& q);
  void setPpanelQuantity(std::optional<qint64> q);
  std::optional<QString> couponCode() const { return couponCode_; }
  QVariant couponCodeForQml() const;
  void setCouponCodeFromQml(const QVariant& code);
  void setCouponCode(std::optional<QString> code);
  qint64 originalPrice() const { return originalPrice_; }
  int originalPriceForQml() const { return int(originalPrice_); }
  void setOriginalPriceFromQml(int cents) { setOriginalPrice(cents); }
  void setOriginalPrice(qint64 cents);
  qint64 finalPrice() const { return finalPrice_; }
  int finalPriceForQml() const { return int(finalPrice_); }
  void setFinalPriceFromQml(int cents) { setFinalPrice(cents); }
  void setFinalPrice(qint64 cents);

  bool loading() const { return loading_; }
  QString errorText() const { return errorText_.value_or(QString()); }
  bool hasError() const { return errorText_.has_value(); }
  QString view() const;
  bool refreshing() const { return refreshing_; }
  bool submitting() const { return submitting_; }
  const std::optional<OrderDetail>& orderDetail() const { return detail_; }
  const std::vector<PaymentMethod>& methods() const { return methods_; }
  const std::optional<PaymentMethod>& selectedMethod() const { return selected_; }
  QString currentOrderNo() const { return currentOrderNo_; }

  QString effectiveOrderNo() const;
  QString formatPrice(std::optional<qint64> cents) const;
  // The order's amount: the detail's total, else the page's final price.
  qint64 orderAmount() const;
  qint64 finalPayAmount() const;
  bool shouldShowFinalAmount() const;
  QVariantList orderRows() const;
  QVariantList methodsForQml() const;
  bool hasMethods() const { return !methods_.empty(); }
  bool payEnabled() const { return selected_.has_value() && !methods_.empty() && !submitting_; }
  QString payText() const;

  // After the page's first frame: the order and the methods at once.
  Q_INVOKABLE void start();
  Q_INVOKABLE void retry();
  Q_INVOKABLE void refresh();
  Q_INVOKABLE void selectMethod(int index);
  Q_INVOKABLE void pay();
  // Back on the main view: the page closes when it may.
  Q_INVOKABLE void back();

  QCoro::Task<> loadInitialData();
  QCoro::Task<> fetchOrderDetail(std::optional<QString> orderNo = std::nullopt);
  QCoro::Task<> fetchPaymentMethods();
  QCoro::Task<> retryInitialLoad();
  QCoro::Task<> refreshData();
  QCoro::Task<> submitPayment();
  // The checkout dialog's status query: -1 when it cannot be answered.
  QCoro::Task<qint64> checkOrderStatus(QString tradeNo);
  // The checkout dialog's cancel: true when the order was cancelled.
  QCoro::Task<bool> onCancelOrder();
  // True when the page may close.
  QCoro::Task<bool> handleBackPressed();

 signals:
  void paramsChanged();
  void changed();

 private:
  struct Guard;
  Guard guard() const;
  void toast(const QString& text, bool error = false, bool success = false, int ms = 0) const;
  void notifyChanged() { emit changed(); }
  OrderDetail ppanelPendingOrderDetail() const;
  QCoro::Task<> handleExternalPayment(QString link);
  QCoro::Task<> openPaymentInWebView(QUrl url);
  QCoro::Task<> showCheckoutDialog(bool qr, std::optional<QString> qrContent);
  QCoro::Task<> handleDirectPaymentSuccess();
  void onPaymentSuccess();
  // The page and what it was opened from go; the green notice follows on the root.
  void leaveAfterPayment();
  QCoro::Task<bool> cancelOrderSilently();
  static QCoro::Task<qint64> statusForDialog(PaymentModel* self, view::Alive alive, QString tradeNo);
  static QCoro::Task<> cancelForDialog(PaymentModel* self, view::Alive alive);

  PaymentEnv env_;
  QPointer<QObject> page_;
  QString orderNo_;
  qint64 planId_ = 0;
  QString period_;
  std::optional<qint64> ppanelQuantity_;
  std::optional<QString> couponCode_;
  qint64 originalPrice_ = 0;
  qint64 finalPrice_ = 0;

  bool loading_ = true;
  std::optional<QString> errorText_;
  std::vector<PaymentMethod> methods_;
  std::optional<OrderDetail> detail_;
  std::optional<PaymentMethod> selected_;
  bool submitting_ = false;
  bool refreshing_ = false;
  bool backRunning_ = false;
  bool started_ = false;
  std::optional<qint64> lastRefreshMicros_;
  QString currentOrderNo_;
  std::vector<state::Subscription> watches_;
};

}  // namespace qor::shop

#pragma once
// Carries an order that exists on the panel through its payment: submits the
// checkout for the chosen method (unless the caller holds the answer already),
// then settles at once when the panel says the order is paid, hands a link to the
// system browser (the in-app payment page when it cannot be opened) or shows the
// QR code in the checkout dialog. Its one answer: whether the order is known to be
// paid. A paid answer always comes from the panel (a paid marker in the checkout
// answer, or an order status of 1 or 3), never from an address or a button alone.
//
// The runner keeps nothing between runs; after every wait it checks that the
// calling page is still there and quietly answers false when it is not.

#include <functional>
#include <optional>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>

#include "panel/shop_adapters.h"
#include "shop/checkout.h"

namespace qor::shop {

// What the runner reaches outside itself; tests give their own.
struct CheckoutRunnerEnv {
  std::function<QCoro::Task<panel::Checkout>(QString tradeNo, qint64 methodId)> submitPayment;
  std::function<QCoro::Task<qint64>(QString tradeNo)> checkOrderStatus;
  std::function<QCoro::Task<bool>(QString tradeNo)> cancelOrder;
  // Whether the system may open the link, then opening it in the browser; either may throw.
  std::function<bool(const QUrl&)> canOpenExternal;
  std::function<bool(const QUrl&)> openExternal;
  std::function<QCoro::Task<bool>(QObject* from, QUrl url)> openWebView;
  std::function<QCoro::Task<CheckoutDialogOutcome>(QObject* from, CheckoutDialogRequest request)> showDialog;
  std::function<void(const QString&)> notify;
};
CheckoutRunnerEnv defaultCheckoutRunnerEnv();

class PaymentCheckoutRunner {
 public:
  // True when the order is paid. Failures of the checkout request are reported here
  // and answer false; later ones (browser, web page, dialog) pass to the caller.
  static QCoro::Task<bool> run(QObject* page, QString tradeNo, qint64 methodId,
                               std::optional<panel::Checkout> checkout = std::nullopt);
  static QCoro::Task<bool> run(QObject* page, QString tradeNo, qint64 methodId, std::optional<panel::Checkout> checkout,
                               CheckoutRunnerEnv env);
};

}  // namespace qor::shop

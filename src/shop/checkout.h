#pragma once
// What every page that takes money shares: the handling fee a payment method adds,
// the reading of the panel's checkout answer, the checkout dialog, the orange
// confirmation and the in-app payment page. The payment page, the checkout runner
// and the top-up page all go through these, so a payment behaves the same wherever
// it starts.

#include <exception>
#include <functional>
#include <optional>
#include <vector>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>

#include "models/panel/shop.h"
#include "panel/shop_adapters.h"

namespace qor::shop {

// A failed operation as the user reads it: the operation's label, then the failure's
// own words, or the unknown-network-error text when it has none.
QString failedWith(const QString& label, std::exception_ptr failure);

// --- Handling fees (amounts in integer hundredths) ------------------------------

qint64 calculateHandlingFeeCents(qint64 amountCents, const PaymentMethod& method);
// Without a method: the amount unchanged.
qint64 calculatePayAmountWithHandlingFee(qint64 amountCents, const PaymentMethod* method);
// "Handling amount:1.5% + ¥1.00"; `formatCents` writes an amount the page's way.
QString formatPaymentHandlingFeeLabel(const PaymentMethod& method, const std::function<QString(qint64)>& formatCents);
bool paymentMethodHasHandlingFee(const PaymentMethod& method);
bool paymentMethodIsBalance(const PaymentMethod& method);
// The methods a top-up may use: every one but the balance, in the panel's order.
std::vector<PaymentMethod> rechargeEligiblePaymentMethods(const std::vector<PaymentMethod>& methods);
// The method's icon address on the panel; none when it has no usable one.
std::optional<QUrl> paymentMethodIconUrl(const PaymentMethod& method);

// --- The checkout answer --------------------------------------------------------

// Its `data` says the order is already paid ("true", "1", "success", exactly).
bool isDirectSuccess(const QString& data);
// Its type is a QR code (0 after normalisation); every other type is a link.
bool isQrPayment(const panel::Checkout& checkout);

// --- The checkout dialog --------------------------------------------------------

struct CheckoutDialogRequest {
  QString tradeNo;
  bool isQrCode = false;
  std::optional<QString> qrCodeUrl;
  // The order's status for a trade number (0 waiting, 1 opening, 2 cancelled,
  // 3 completed, 4 deduction); the dialog's own queries, always "from the dialog".
  std::function<QCoro::Task<qint64>(QString)> checkStatus;
  // Run after the dialog closed because the user confirmed cancelling; waited for.
  std::function<QCoro::Task<>()> onCancelOrder;
};

enum class CheckoutDialogOutcome {
  paid,       // closed on status 1 or 3
  cancelled,  // closed after a confirmed cancel, once onCancelOrder has finished
  closed,     // closed on status 2 after "I have paid"
  gone,       // could not be shown, or `from` went away
};

// Shows the checkout dialog over `from` (a tap outside does not close it) and waits
// until it closes.
QCoro::Task<CheckoutDialogOutcome> showCheckoutDialog(QObject* from, CheckoutDialogRequest request);

// --- The orange confirmation ----------------------------------------------------

struct WarningConfirm {
  QString title;
  QString text;
  QString confirmText;
  QString backText;
  // Confirm above back, each full width (the change-plan form); else back at the
  // left and confirm at the right.
  bool stacked = false;
};

// True for confirm, false for back, none when tapped outside.
QCoro::Task<std::optional<bool>> confirmWarning(QObject* from, WarningConfirm request);

// --- The in-app payment page ----------------------------------------------------

// Pushes the payment web page for `url` over `from` and waits until it closes:
// true when it closed taking the payment as completed.
QCoro::Task<bool> openPaymentWebView(QObject* from, QUrl url);

}  // namespace qor::shop

// Placeholder bodies until the checkout lands: every payment is refused.
#include "shop/checkout.h"

namespace qor::shop {

qint64 calculateHandlingFeeCents(qint64, const PaymentMethod&) { return 0; }
qint64 calculatePayAmountWithHandlingFee(qint64 amountCents, const PaymentMethod*) { return amountCents; }
QString formatPaymentHandlingFeeLabel(const PaymentMethod&, const std::function<QString(qint64)>&) { return {}; }
bool paymentMethodHasHandlingFee(const PaymentMethod&) { return false; }
bool paymentMethodIsBalance(const PaymentMethod&) { return false; }
std::vector<PaymentMethod> rechargeEligiblePaymentMethods(const std::vector<PaymentMethod>& methods) { return methods; }
std::optional<QUrl> paymentMethodIconUrl(const PaymentMethod&) { return std::nullopt; }
bool isDirectSuccess(const QString&) { return false; }
bool isQrPayment(const panel::Checkout& checkout) { return checkout.type == 0; }

QCoro::Task<CheckoutDialogOutcome> showCheckoutDialog(QObject*, CheckoutDialogRequest) {
  co_return CheckoutDialogOutcome::gone;
}
QCoro::Task<std::optional<bool>> confirmWarning(QObject*, WarningConfirm) { co_return std::nullopt; }

}  // namespace qor::shop

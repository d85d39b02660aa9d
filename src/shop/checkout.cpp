/*
 * Works out and words the handling fee of a payment method, sorts and recognises payment methods,
 * and runs the two shop dialogs. Amounts are whole cents, while the fee settings arrive as
 * optional text and are parsed at each use; text that does not parse adds no fee. The dialogs open
 * through ViewContext, and their untyped answers are turned into typed outcomes here.
 */
#include "shop/checkout.h"

#include <cmath>
#include <limits>

#include <QRegularExpression>

#include "base/failure.h"
#include "l10n/app_localizations.h"
#include "l10n/messages.h"
#include "panel/api_service.h"
#include "shop/checkout_dialog_model.h"
#include "view/view_context.h"

namespace qor::shop {

QString failedWith(const QString& label, std::exception_ptr failure) {
  return lang::labelWithDetail(label, failureText(std::move(failure), l10n().unknownNetworkError()));
}

namespace {

bool given(const std::optional<QString>& text) { return text && !text->isEmpty(); }

// A decimal number as the panel writes a percentage; none when it is no number.
std::optional<double> decimalNumber(const std::optional<QString>& text) {
  if (!given(text)) return std::nullopt;
  bool ok = false;
  const double value = text->toDouble(&ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

// A whole number: an optional sign, then digits, nothing else.
std::optional<qint64> wholeNumber(const std::optional<QString>& text) {
  if (!given(text)) return std::nullopt;
  static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
  if (!whole.match(*text).hasMatch()) return std::nullopt;
  bool ok = false;
  const qint64 value = text->toLongLong(&ok);
  // Matching the pattern is not enough: twenty nines are all digits but overflow qint64, and so
  // give none.
  if (!ok) return std::nullopt;
  return value;
}

// Compares the text, not its value: "0" is hidden but "0.0" passes, which is why
// paymentMethodHasHandlingFee checks the number as well.
bool percentShown(const PaymentMethod& m) {
  return given(m.handlingFeePercent) && *m.handlingFeePercent != QLatin1String("0");
}

bool fixedShown(const PaymentMethod& m) {
  return given(m.handlingFeeFixed) && *m.handlingFeeFixed != QLatin1String("0") &&
         wholeNumber(m.handlingFeeFixed).value_or(0) > 0;
}

}  // namespace

// Adds the percentage share and the fixed amount. For 1999 cents with "2.5" percent and "30"
// fixed, the share is 49.975, rounded to 50, and the fee is 80.
qint64 calculateHandlingFeeCents(qint64 amountCents, const PaymentMethod& method) {
  qint64 fee = 0;
  if (const auto percent = decimalNumber(method.handlingFeePercent); percent && *percent > 0) {
    // Multiplied before divided, as the panel computes it, then rounded half away from zero.
    const double share = double(amountCents) * *percent / 100.0;
    // llround has no defined result beyond the range of its type, so a share of about half the
    // qint64 maximum or more is left out.
    if (std::fabs(share) < double(std::numeric_limits<qint64>::max() / 2)) fee += std::llround(share);
  }
  if (const auto fixed = wholeNumber(method.handlingFeeFixed)) fee += *fixed;
  return fee;
}

// A null method means none is chosen and leaves the amount as it is; with the fee of 80 above,
// 1999 becomes 2079.
qint64 calculatePayAmountWithHandlingFee(qint64 amountCents, const PaymentMethod* method) {
  return method ? amountCents + calculateHandlingFeeCents(amountCents, *method) : amountCents;
}

QString formatPaymentHandlingFeeLabel(const PaymentMethod& method, const std::function<QString(qint64)>& formatCents) {
  QStringList parts;
  if (percentShown(method)) parts << *method.handlingFeePercent + QLatin1Char('%');
  // Dereferencing is sound because fixedShown is true only when the number parsed and is above
  // zero.
  if (fixedShown(method)) parts << formatCents(*wholeNumber(method.handlingFeeFixed));
  const QString head = l10n().handlingAmount() + QLatin1Char(':');
  return head + (parts.isEmpty() ? l10n().noAvailable() : parts.join(QStringLiteral(" + ")));
}

bool paymentMethodHasHandlingFee(const PaymentMethod& method) {
  if (percentShown(method) && decimalNumber(method.handlingFeePercent).value_or(0) > 0) return true;
  return fixedShown(method);
}

// Either sign is enough: the payment name in any letter case, or the id -1.
bool paymentMethodIsBalance(const PaymentMethod& method) {
  return method.payment.toLower() == QLatin1String("balance") || method.id == -1;
}

std::vector<PaymentMethod> rechargeEligiblePaymentMethods(const std::vector<PaymentMethod>& methods) {
  std::vector<PaymentMethod> out;
  for (const auto& m : methods)
    if (!paymentMethodIsBalance(m)) out.push_back(m);
  return out;
}

// None both when no address can be resolved and when the resolved one is not a valid URL.
std::optional<QUrl> paymentMethodIconUrl(const PaymentMethod& method) {
  const auto address = panel::resolvePanelStaticAssetUrl(method.icon);
  if (!address) return std::nullopt;
  const QUrl url(*address);
  if (!url.isValid()) return std::nullopt;
  return url;
}

// The match is exact and case-sensitive, so "True" or "success " does not count.
bool isDirectSuccess(const QString& data) {
  return data == QLatin1String("true") || data == QLatin1String("1") || data == QLatin1String("success");
}

bool isQrPayment(const panel::Checkout& checkout) { return checkout.type == 0; }

// --- The checkout dialog and the orange confirmation --------------------------------

QCoro::Task<CheckoutDialogOutcome> showCheckoutDialog(QObject* from, CheckoutDialogRequest request) {
  // Copied now because the request is moved into the model below, and the callback is needed after
  // the dialog has closed.
  auto onCancel = request.onCancelOrder;
  // The dialog's view adopts the model (attach), so it outlives the wait as long as
  // the view still shows it.
  const QPointer<CheckoutDialogModel> model(new CheckoutDialogModel(std::move(request)));
  model->watchOwner(from);
  // The dialog closes only through its own buttons: a tap outside must not lose a
  // payment that is on its way.
  QVariantMap props{{QStringLiteral("model"), QVariant::fromValue<QObject*>(model.data())},
                    {QStringLiteral("dismissible"), false}};
  const QVariant answer =
      co_await view::ViewContext::instance().openForResult(from, shell::PageId::CheckoutDialog, std::move(props));
  // The view may have deleted the model during the wait, which leaves the QPointer null. A model
  // that still has a parent belongs to it and is only disposed; one without a parent is deleted
  // here.
  if (model) {
    model->dispose();
    if (!model->parent()) delete model.data();
  }
  const QString outcome = answer.toString();
  if (outcome == QLatin1String("paid")) co_return CheckoutDialogOutcome::paid;
  if (outcome == QLatin1String("closed")) co_return CheckoutDialogOutcome::closed;
  if (outcome == QLatin1String("cancelled")) {
    // The caller gets cancelled only after the callback has finished.
    if (onCancel) co_await onCancel();
    co_return CheckoutDialogOutcome::cancelled;
  }
  // An answer that is missing or matches none of the three words ends here; an invalid QVariant
  // reads as an empty string.
  co_return CheckoutDialogOutcome::gone;
}

QCoro::Task<std::optional<bool>> confirmWarning(QObject* from, WarningConfirm request) {
  QVariantMap props{{QStringLiteral("title"), request.title},
                    {QStringLiteral("text"), request.text},
                    {QStringLiteral("confirmText"), request.confirmText},
                    {QStringLiteral("backText"), request.backText},
                    {QStringLiteral("stacked"), request.stacked}};
  const QVariant answer =
      co_await view::ViewContext::instance().openForResult(from, shell::PageId::WarningConfirm, std::move(props));
  // No answer at all stays distinct from a false one, so callers can tell a dismissal from a
  // refusal.
  if (!answer.isValid()) co_return std::nullopt;
  co_return answer.toBool();
}

}  // namespace qor::shop

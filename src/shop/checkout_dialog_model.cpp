/*
 * Runs the two buttons of the checkout dialog as coroutines that ask the order's status and then
 * keep the dialog open or close it with an outcome. Both share checking_, so one query runs at a
 * time, and both look at the alive token and disposed_ after each wait. Other state changes pass
 * through update(), which does nothing once disposed_ is set; close() and dispose() set it and
 * announce the change themselves.
 */
#include "shop/checkout_dialog_model.h"

#include "base/async.h"
#include "base/failure.h"
#include "l10n/app_localizations.h"
#include "l10n/messages.h"
#include "panel/api_service.h"
#include "view/view_context.h"

namespace qor::shop {

CheckoutDialogEnv defaultCheckoutDialogEnv() {
  CheckoutDialogEnv env;
  env.notify = [](const QString& text) { view::ViewContext::instance().notify(text); };
  env.confirm = [](QObject* from, WarningConfirm request) -> QCoro::Task<std::optional<bool>> {
    co_return co_await confirmWarning(from, std::move(request));
  };
  return env;
}

CheckoutDialogModel::CheckoutDialogModel(CheckoutDialogRequest request, QObject* parent)
    : CheckoutDialogModel(std::move(request), defaultCheckoutDialogEnv(), parent) {}

CheckoutDialogModel::CheckoutDialogModel(CheckoutDialogRequest request, CheckoutDialogEnv env, QObject* parent)
    : PageModel(parent), request_(std::move(request)), env_(std::move(env)) {
  // The button text is built from the catalogue at each read, so a new language only needs the
  // properties announced again.
  connect(&lang::LocaleEvents::instance(), &lang::LocaleEvents::changed, this, [this] { emit changed(); });
}

CheckoutDialogModel::~CheckoutDialogModel() { timer_.stop(); }

CheckoutDialogModel::StatusLine CheckoutDialogModel::statusLine() const {
  if (checking_) return Checking;
  if (statusMessage_) return Message;
  if (request_.isQrCode) return ScanHint;
  return NoStatus;
}

QString CheckoutDialogModel::payButtonText() const {
  return countdown_ > 0 ? l10n().iHavePaidCountdown(countdown_) : l10n().iHavePaid();
}

void CheckoutDialogModel::attach(QObject* view) {
  // As a child of the view the model is deleted with it; a null view or a disposed model leaves
  // the parent unchanged.
  if (view && !disposed_) setParent(view);
}

void CheckoutDialogModel::watchOwner(QObject* owner) {
  if (!owner) return;
  connect(owner, &QObject::destroyed, this, [this] { close(QStringLiteral("gone")); });
}

void CheckoutDialogModel::dispose() {
  if (disposed_) return;
  timer_.stop();
  disposed_ = true;
  emit changed();
}

void CheckoutDialogModel::close(const QString& outcome) {
  if (disposed_) return;
  // Closing ends the dialog's life for its state: nothing answers after this.
  timer_.stop();
  // Set before the signals: a slot that calls back into close() finds it done, so closeRequested
  // is emitted at most once.
  disposed_ = true;
  emit changed();
  emit closeRequested(outcome);
}

void CheckoutDialogModel::startCountdownOnce() {
  // The flag, not the count, remembers the first press: the count returns to 0, and later presses
  // must not lock the button again.
  if (countdownStarted_) return;
  countdownStarted_ = true;
  update([this] { countdown_ = kCountdownSeconds; });
  timer_.start(1000, [this] { tick(); });
}

// Ten ticks take the count from 10 to 0, and the tenth stops the timer.
void CheckoutDialogModel::tick() {
  if (countdown_ > 0) update([this] { --countdown_; });
  if (countdown_ <= 0) timer_.stop();
}

void CheckoutDialogModel::confirmPayment() {
  spawn([this](view::Alive) { return runConfirmPayment(); });
}

void CheckoutDialogModel::cancelPressed(QObject* from) {
  spawn([this, from = QPointer<QObject>(from)](view::Alive) { return runCancelPressed(from); });
}

QCoro::Task<> CheckoutDialogModel::runConfirmPayment() {
  if (disposed_ || checking_ || countdown_ > 0) co_return;
  const view::Alive alive = this->alive();
  // Started before the query, so a press whose query fails locks the button too.
  startCountdownOnce();
  update([this] { checking_ = true; });
  // Copied into the coroutine, so the running query does not depend on the model, which may be
  // destroyed during the wait.
  const auto query = request_.checkStatus;
  const QString tradeNo = request_.tradeNo;
  const auto notify = env_.notify;
  qint64 status = -1;
  std::exception_ptr failure;
  try {
    if (!query) throw std::runtime_error("no status query");
    status = co_await query(tradeNo);
  } catch (...) {
    failure = std::current_exception();
  }
  // The token comes first: with the model gone, disposed_ must not be read.
  if (!alive || disposed_) co_return;
  update([this] { checking_ = false; });
  if (failure) {
    notify(failedWith(l10n().checkOrderStatusFailed(), failure));
    co_return;
  }
  switch (status) {
    case 0:
      update([this] { statusMessage_ = l10n().orderPaidWaiting(); });
      break;
    case 1:
    case 3:
      close(QStringLiteral("paid"));
      break;
    case 2:
      notify(l10n().orderCanceled());
      close(QStringLiteral("closed"));
      break;
    case 4:
      notify(l10n().orderDeduction());
      break;
    default:
      notify(l10n().orderStatusUpdated());
      break;
  }
}

QCoro::Task<> CheckoutDialogModel::runCancelPressed(QObject* from) {
  if (disposed_ || checking_) co_return;
  const view::Alive alive = this->alive();
  const QPointer<QObject> opener(from);
  update([this] { checking_ = true; });
  const auto query = request_.checkStatus;
  const QString tradeNo = request_.tradeNo;
  const auto confirm = env_.confirm;
  qint64 status = -1;
  try {
    if (query) status = co_await query(tradeNo);
  } catch (...) {
    // An order whose status cannot be read counts as unpaid: cancelling is offered.
    status = -1;
  }
  if (!alive || disposed_) co_return;
  update([this] { checking_ = false; });
  if (status == 1 || status == 3) {
    close(QStringLiteral("paid"));
    co_return;
  }
  WarningConfirm ask{l10n().cancelOrderConfirm(), l10n().cancelOrderDesc(), l10n().continueCancel(),
                     l10n().confirmReturn(), false};
  std::optional<bool> answer;
  if (confirm) answer = co_await confirm(opener.data(), std::move(ask));
  if (!alive || disposed_) co_return;
  // Back (false) and a tap outside (none) both leave the dialog open.
  if (answer == true) close(QStringLiteral("cancelled"));
}

}  // namespace qor::shop

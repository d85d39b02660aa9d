/*
 * Runs the countdown that blocks a repeated send, derives the send button's state from it, and
 * sends the code. A successful send starts the countdown, and a running countdown makes the next
 * send return at once.
 */
#include "account/email_countdown.h"

#include "account/auth_rules.h"
#include "l10n/app_localizations.h"
#include "panel/api_service.h"

namespace qor::account {

void EmailCountdownController::start() {
  timer_.stop();
  // The seconds are set before the active flag, so a listener to activeChanged already reads 60.
  setSeconds(kSeconds);
  setActive(true);
  timer_.start(1000, [this] {
    // The first tick gives 59; the sixtieth finds 1 and ends the block.
    if (seconds_ - 1 <= 0) {
      setSeconds(0);
      setActive(false);
      timer_.stop();
      return;
    }
    setSeconds(seconds_ - 1);
  });
}

void EmailCountdownController::release() {
  timer_.stop();
  setActive(false);
  setSeconds(0);
}

void EmailCountdownController::setSeconds(int s) {
  if (s == seconds_) return;
  seconds_ = s;
  emit secondsChanged();
}

void EmailCountdownController::setActive(bool a) {
  if (a == active_) return;
  active_ = a;
  emit activeChanged();
}

EmailSendButtonState emailSendButtonState(bool countdownActive, int seconds, bool sending) {
  // The countdown outranks sending: with 42 seconds left the button is disabled and reads "42s".
  if (countdownActive) return {false, QString::number(seconds) + QStringLiteral("s")};
  return {!sending, l10n().send()};
}

QCoro::Task<> sendAuthEmailVerificationCode(EmailCodeSender sender, QString email,
                                            std::optional<QString> emptyEmailMessage, bool forPasswordReset) {
  if (sender.countdown && sender.countdown->isActive()) co_return;
  if (email.isEmpty()) {
    sender.setError(emptyEmailMessage.value_or(l10n().pleaseInputEmail()));
    co_return;
  }
  sender.setSending(true);
  sender.setError(std::nullopt);
  std::exception_ptr failure;
  try {
    co_await panel::ApiService::instance().sendEmailVerify(email, forPasswordReset);
  } catch (...) {
    failure = std::current_exception();
  }
  // The page may have closed during the await, so its callbacks are used only if it is still
  // shown.
  const bool shown = sender.stillShown();
  if (shown) {
    if (failure) {
      sender.setError(formatPanelError(failure));
    } else {
      if (sender.countdown) sender.countdown->start();
      if (sender.toast) sender.toast(l10n().emailCodeSendSuccess());
    }
    // Comes after start(), so the button is not enabled for a moment between sending and counting.
    sender.setSending(false);
  }
}

}  // namespace qor::account

#include "account/reset_form.h"

#include "account/auth_rules.h"
#include "l10n/app_localizations.h"
#include "panel/api_service.h"

namespace qor::account {

ResetForm::ResetForm(QObject* parent) : AuthForm(parent) {
  connect(&countdown_, &EmailCountdownController::secondsChanged, this, &ResetForm::sendButtonChanged);
  connect(&countdown_, &EmailCountdownController::activeChanged, this, &ResetForm::sendButtonChanged);
}

ResetForm::~ResetForm() { close(); }

void ResetForm::setEmail(const QString& v) { assign(email_, v, &ResetForm::fieldsChanged); }
void ResetForm::setEmailCode(const QString& v) { assign(emailCode_, v, &ResetForm::fieldsChanged); }
void ResetForm::setNewPassword(const QString& v) { assign(newPassword_, v, &ResetForm::fieldsChanged); }

void ResetForm::setSending(bool v) {
  if (v == sending_) return;
  sending_ = v;
  emit sendingChanged();
  emit sendButtonChanged();
}

QString ResetForm::sendButtonText() const {
  return emailSendButtonState(countdown_.isActive(), countdown_.seconds(), sending_).text;
}
bool ResetForm::sendButtonEnabled() const {
  return emailSendButtonState(countdown_.isActive(), countdown_.seconds(), sending_).enabled;
}

void ResetForm::close() {
  countdown_.release();
  AuthForm::close();
}

bool ResetForm::validate() {
  emailError_ = email_.isEmpty() ? l10n().pleaseInputEmail() : QString();
  emailCodeError_ = emailCode_.isEmpty() ? l10n().pleaseInputEmailCode() : QString();
  passwordError_ = passwordFieldError(newPassword_, 0, l10n().pleaseInputNewPassword()).value_or(QString());
  emit validationChanged();
  return emailError_.isEmpty() && emailCodeError_.isEmpty() && passwordError_.isEmpty();
}

void ResetForm::submit() {
  if (busy()) return;
  async::spawn([this]() -> QCoro::Task<> { co_await runReset(); });
}

QCoro::Task<> ResetForm::runReset() {
  if (!validate()) co_return;
  Attempt op = [this](view::Alive) {
    return panel::ApiService::instance().resetPassword(email_, emailCode_, newPassword_);
  };
  const bool done = co_await attempt(std::move(op));
  if (!done) co_return;
  emit toast(l10n().resetPasswordSuccess());
  back();
}

void ResetForm::sendEmailCode() {
  async::spawn([this]() -> QCoro::Task<> { co_await runSendEmailCode(); });
}

QCoro::Task<> ResetForm::runSendEmailCode() {
  auto sending = [this](bool b) { setSending(b); };
  QString email = email_;
  std::optional<QString> empty;
  co_await sendEmailCodeWith(countdown_, sending, std::move(email), std::move(empty), true);
}

}  // namespace qor::account

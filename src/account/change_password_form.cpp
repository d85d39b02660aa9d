/*
 * Checks the three password fields, sends the change to the panel and, once it is accepted, ends
 * the account session. submit() starts runChange() without waiting for it; runChange() validates
 * and hands the request to the base form's runAndWait(). After the panel's answer the page may be
 * gone, so the failure path asks whether it is still shown, while the success path does without
 * the form.
 */
#include "account/change_password_form.h"

#include "account/account_rules.h"
#include "account/account_session.h"
#include "l10n/app_localizations.h"
#include "panel/api_service.h"

namespace qor::account {

ChangePasswordForm::ChangePasswordForm(QObject* parent)
    : ChangePasswordForm(view::ViewContext::instance().container(), parent) {}

ChangePasswordForm::ChangePasswordForm(state::Container* container, QObject* parent) : AuthForm(container, parent) {}

ChangePasswordForm::~ChangePasswordForm() { close(); }

void ChangePasswordForm::setCurrentPassword(const QString& v) {
  assign(current_, v, &ChangePasswordForm::fieldsChanged);
}
void ChangePasswordForm::setNewPassword(const QString& v) { assign(next_, v, &ChangePasswordForm::fieldsChanged); }
void ChangePasswordForm::setConfirmPassword(const QString& v) {
  assign(confirm_, v, &ChangePasswordForm::fieldsChanged);
}

bool ChangePasswordForm::validate() {
  // All three checks run before the result is formed, so every wrong field shows its message at
  // once. An empty string means the field passed.
  currentError_ = currentPasswordError(current_).value_or(QString());
  newError_ = newPasswordError(next_).value_or(QString());
  confirmError_ = confirmPasswordError(confirm_, next_).value_or(QString());
  emit validationChanged();
  return currentError_.isEmpty() && newError_.isEmpty() && confirmError_.isEmpty();
}

void ChangePasswordForm::submit() {
  if (busy()) return;
  async::spawn([this]() -> QCoro::Task<> { co_await runChange(); });
}

QCoro::Task<> ChangePasswordForm::runChange() {
  // Tested here too, since runChange() can be awaited directly without going through submit().
  if (busy() || !validate()) co_return;
  // Named before the await: this compiler mislays temporaries in coroutine frames.
  Work work = [this, c = container()](view::Alive alive) -> QCoro::Task<> {
    bool changed = false;
    std::exception_ptr failure;
    try {
      changed = co_await panel::ApiService::instance().changePassword(current_, next_);
    } catch (...) {
      failure = std::current_exception();
    }
    // An exception and a plain false answer are both refusals; only the exception has a text of
    // its own.
    if (failure || !changed) {
      // The texts and the session stay; only a shown page reports the refusal.
      if (stillShown(alive, this))
        view::ViewContext::instance().notify(failure ? formatPanelError(failure) : l10n().changePasswordFailed());
      co_return;
    }
    // The panel holds the new password now: the session ends even when the page went.
    view::ViewContext::instance().notify(l10n().changePasswordSuccess());
    // Uses the captured container and not a member, because the form may no longer exist here.
    // Without a container this step is skipped.
    if (c) co_await endAccountSession(*c, QString(shell::routes::gate));
  };
  co_await runAndWait(std::move(work));
}

}  // namespace qor::account

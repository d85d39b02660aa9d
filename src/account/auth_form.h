#pragma once
// The part every sign-in form backend shares: the banner text, the busy flag,
// whether its page is shown, and the notices it raises.

#include <functional>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include "account/login_completion.h"
#include "view/view_context.h"
#include "account/auth_rules.h"
#include "account/email_countdown.h"
#include "base/async.h"

namespace qor::account {

// Forms derive from it by its full name: the QML type registration finds a base class
// by the name written, and with a short one the tools would not see the shared members.
class AuthForm : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
  Q_PROPERTY(bool hasError READ hasError NOTIFY errorTextChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

 public:
  explicit AuthForm(QObject* parent = nullptr) : QObject(parent) {
    // Every form's notices reach the user through the application's notifier.
    connect(this, &AuthForm::toast, this, [](const QString& text) { view::ViewContext::instance().notify(text); });
  }
  QString errorText() const { return error_.value_or(QString()); }
  bool hasError() const { return error_.has_value(); }
  std::optional<QString> error() const { return error_; }
  bool busy() const { return busy_; }
  bool shown() const { return shown_; }
  // The page appears and goes; work that ends after it went changes nothing.
  Q_INVOKABLE virtual void open() { shown_ = true; }
  Q_INVOKABLE virtual void close() {
    shown_ = false;
    finishTurnstile(QString());
  }
  // Closes the page's route (back to the page below).
  Q_INVOKABLE void back() { rootNavigation().pop(); }
  // The page's Turnstile dialog hands back its token; an empty one means cancelled.
  Q_INVOKABLE void finishTurnstile(const QString& token) {
    auto pending = std::exchange(turnstile_, std::nullopt);
    if (pending) pending->resolve(token.trimmed().isEmpty() ? std::optional<QString>() : std::optional<QString>(token));
  }
  bool turnstilePending() const { return turnstile_.has_value(); }

 signals:
  void errorTextChanged();
  void busyChanged();
  // A short notice for the user.
  void toast(const QString& text);
  // The page shows the Turnstile dialog for this site key and calls finishTurnstile.
  void turnstileRequested(const QString& siteKey);

 protected:
  void setError(std::optional<QString> e) {
    if (e == error_) return;
    error_ = std::move(e);
    emit errorTextChanged();
  }
  void setBusy(bool b) {
    if (b == busy_) return;
    busy_ = b;
    emit busyChanged();
  }
  // Asks the page for a Turnstile token: none when the dialog was cancelled.
  QCoro::Task<std::optional<QString>> askTurnstile(QString siteKey) {
    finishTurnstile(QString());
    async::Shared<std::optional<QString>> pending;
    turnstile_ = pending;
    emit turnstileRequested(siteKey);
    co_return co_await pending;
  }
  // Sets a field and tells its listeners, when the value changes.
  template <class Form>
  void assign(QString& field, const QString& value, void (Form::*changed)()) {
    if (field == value) return;
    field = value;
    emit(static_cast<Form*>(this)->*changed)();
  }
  // Sends an e-mail code with this form's banner and notices; setSending follows the request.
  QCoro::Task<> sendEmailCodeWith(EmailCountdownController& countdown, std::function<void(bool)> setSending,
                                  QString email, std::optional<QString> emptyEmailMessage, bool forPasswordReset) {
    QPointer<AuthForm> self = this;
    EmailCodeSender sender;
    sender.countdown = &countdown;
    sender.stillShown = [self] { return alive(self); };
    sender.setError = [this](std::optional<QString> e) { setError(std::move(e)); };
    sender.setSending = std::move(setSending);
    sender.toast = [this](QString t) { emit toast(t); };
    co_await sendAuthEmailVerificationCode(std::move(sender), std::move(email), std::move(emptyEmailMessage),
                                           forPasswordReset);
  }
  // Runs a submission with the form busy and its banner cleared; a failure shows in
  // the banner while the page is shown. True when it succeeded and the page is
  // still shown; the form may be gone when this returns false.
  QCoro::Task<bool> attempt(std::function<QCoro::Task<>()> op) {
    QPointer<AuthForm> self = this;
    setBusy(true);
    setError(std::nullopt);
    std::exception_ptr failure;
    try {
      co_await op();
    } catch (...) {
      failure = std::current_exception();
    }
    if (!self) co_return false;
    if (failure && shown_) setError(formatPanelError(failure));
    setBusy(false);
    co_return !failure && shown_;
  }
  // Whether a form that started async work is still there and shown.
  static bool alive(const QPointer<AuthForm>& form) { return form && form->shown_; }

 private:
  std::optional<QString> error_;
  bool busy_ = false;
  bool shown_ = false;
  std::optional<async::Shared<std::optional<QString>>> turnstile_;
};

}  // namespace qor::account

#pragma once
// The part every sign-in form backend shares: the banner text, whether its page is
// shown, and the notices it raises; the busy flag and the liveness of the work it
// starts are the page model's.

#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include "account/login_completion.h"
#include "view/view_context.h"
#include "account/auth_rules.h"
#include "account/email_countdown.h"
#include "base/async.h"
#include "view/page_model.h"

namespace qor::account {

// Forms derive from it by its full name: the QML type registration finds a base class
// by the name written, and with a short one the tools would not see the shared members.
class AuthForm : public qor::view::PageModel {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
  Q_PROPERTY(bool hasError READ hasError NOTIFY errorTextChanged)

 public:
  explicit AuthForm(QObject* parent = nullptr) : PageModel(parent) { sendToasts(); }
  // Tests give their own container.
  AuthForm(state::Container* container, QObject* parent)
      : PageModel(container, view::ViewContext::instance().presenter(), parent) {
    sendToasts();
  }
  QString errorText() const { return error_.value_or(QString()); }
  bool hasError() const { return error_.has_value(); }
  std::optional<QString> error() const { return error_; }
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
    EmailCodeSender sender;
    sender.countdown = &countdown;
    sender.stillShown = [this, alive = alive()] { return stillShown(alive, this); };
    sender.setError = [this](std::optional<QString> e) { setError(std::move(e)); };
    sender.setSending = std::move(setSending);
    sender.toast = [this](QString t) { emit toast(t); };
    co_await sendAuthEmailVerificationCode(std::move(sender), std::move(email), std::move(emptyEmailMessage),
                                           forPasswordReset);
  }
  using Attempt = std::function<QCoro::Task<>(view::Alive)>;
  // Runs a submission as the page's one run (busy, and nothing while another runs)
  // with its banner cleared; a failure shows in the banner while the page is shown.
  // True when it succeeded and the page is still shown; the form may be gone when
  // this returns false.
  QCoro::Task<bool> attempt(Attempt op) {
    auto succeeded = std::make_shared<bool>(false);
    // Named before the await: this compiler mislays temporaries in coroutine frames.
    Work work = [this, op = std::move(op), succeeded](view::Alive alive) -> QCoro::Task<> {
      setError(std::nullopt);
      std::exception_ptr failure;
      try {
        co_await op(alive);
      } catch (...) {
        failure = std::current_exception();
      }
      if (!alive) co_return;
      if (failure && shown_) setError(formatPanelError(failure));
      *succeeded = !failure && shown_;
    };
    co_await runAndWait(std::move(work));
    co_return *succeeded;
  }
  // Whether the form that started some work is still there and its page shown;
  // `form` is read only while `alive` holds.
  static bool stillShown(const view::Alive& alive, const AuthForm* form) { return alive && form->shown_; }

 private:
  void sendToasts() {
    // Every form's notices reach the user through the application's notifier.
    connect(this, &AuthForm::toast, this, [](const QString& text) { view::ViewContext::instance().notify(text); });
  }

  std::optional<QString> error_;
  bool shown_ = false;
  std::optional<async::Shared<std::optional<QString>>> turnstile_;
};

}  // namespace qor::account

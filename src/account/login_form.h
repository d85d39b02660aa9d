#pragma once
// The login form: e-mail and password, the Turnstile gate of a ppanel site, the
// sign-in, and while the page is open the loading of the remote configuration
// with its automatic retries (2, 4, 8, 16, 32 s, then a manual retry is needed).

#include <memory>
#include <optional>

#include "account/auth_form.h"
#include "base/clock.h"

namespace qor::account {

class LoginForm : public qor::account::AuthForm {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
  Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
  Q_PROPERTY(QString emailError READ emailError NOTIFY validationChanged)
  Q_PROPERTY(QString passwordError READ passwordError NOTIFY validationChanged)
  Q_PROPERTY(bool configLoading READ configLoading NOTIFY configStateChanged)
  Q_PROPERTY(bool configFailed READ configFailed NOTIFY configStateChanged)
  Q_PROPERTY(bool autoRetryActive READ autoRetryActive NOTIFY configStateChanged)
  Q_PROPERTY(int autoRetryCount READ autoRetryCount NOTIFY configStateChanged)
  Q_PROPERTY(bool showRetryRow READ showRetryRow NOTIFY configStateChanged)
  Q_PROPERTY(bool showConfigLoadingButton READ showConfigLoadingButton NOTIFY configStateChanged)
  Q_PROPERTY(QString retryTooltip READ retryTooltip NOTIFY configStateChanged)
  // Seconds before the next automatic retry; -1 when none is counting.
  Q_PROPERTY(int countdown READ countdown NOTIFY countdownChanged)
  Q_PROPERTY(QString countdownText READ countdownText NOTIFY countdownChanged)
  Q_PROPERTY(QString errorIcon READ errorIcon NOTIFY errorTextChanged)
  Q_PROPERTY(QString hostDetail READ hostDetail NOTIFY errorTextChanged)

 public:
  static constexpr int kMaxAutoRetries = 5;
  explicit LoginForm(QObject* parent = nullptr);
  ~LoginForm() override;

  QString email() const { return email_; }
  void setEmail(const QString& v);
  QString password() const { return password_; }
  void setPassword(const QString& v);
  QString emailError() const { return emailError_; }
  QString passwordError() const { return passwordError_; }
  bool configLoading() const { return configLoading_; }
  bool configFailed() const { return configFailed_; }
  bool autoRetryActive() const { return autoRetryActive_; }
  int autoRetryCount() const { return autoRetryCount_; }
  bool showRetryRow() const { return configLoading_ || configFailed_; }
  bool showConfigLoadingButton() const;
  QString retryTooltip() const;
  int countdown() const { return countdown_.value_or(-1); }
  QString countdownText() const;
  QString errorIcon() const;
  // The host-failure detail the banner's info button offers, or empty.
  QString hostDetail() const;

  // Opening: follows the configuration, fills saved credentials, loads silently.
  void open() override;
  void close() override;
  Q_INVOKABLE void login();
  // The retry button: cancels a running countdown and forces a check.
  Q_INVOKABLE void retryNow();
  Q_INVOKABLE void toRegister();
  Q_INVOKABLE void toResetPassword();

  QCoro::Task<> runLogin();
  QCoro::Task<> loadConfig(bool manual, bool silent);

 signals:
  void emailChanged();
  void passwordChanged();
  void validationChanged();
  void configStateChanged();
  void countdownChanged();

 private:
  QCoro::Task<> loadConfigImpl(bool manual, bool silent);
  QCoro::Task<> prefillSavedCredentials();
  QCoro::Task<> signIn(view::Alive alive);
  bool validate();
  void syncFromService();
  void scheduleRetry();
  void cancelAutoRetry();
  void setConfig(bool loading, bool failed);
  void setCountdown(std::optional<int> s);
  QString failedCheckMessage() const;

  QString email_;
  QString password_;
  QString emailError_;
  QString passwordError_;
  bool configLoading_ = false;
  bool configFailed_ = false;
  bool autoRetryActive_ = false;
  int autoRetryCount_ = 0;
  std::optional<int> countdown_;
  std::optional<async::Shared<void>> loadInFlight_;
  ClockTimer retryTimer_;
  QMetaObject::Connection configWatch_;
};

}  // namespace qor::account

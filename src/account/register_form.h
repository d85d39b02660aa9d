#pragma once
// The registration form: the panel's registration switches turned into fields
// (e-mail whitelist, invite code, image captcha, Turnstile, e-mail code), the
// registration, and the sign-in with the new account.

#include <optional>

#include <QStringList>

#include "account/auth_form.h"
#include "account/email_countdown.h"

namespace qor::account {

class RegisterForm : public qor::account::AuthForm {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY fieldsChanged)
  Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY fieldsChanged)
  Q_PROPERTY(QString inviteCode READ inviteCode WRITE setInviteCode NOTIFY fieldsChanged)
  Q_PROPERTY(QString emailCode READ emailCode WRITE setEmailCode NOTIFY fieldsChanged)
  Q_PROPERTY(QString captchaText READ captchaText WRITE setCaptchaText NOTIFY fieldsChanged)
  Q_PROPERTY(QString suffix READ suffix WRITE setSuffix NOTIFY switchesChanged)
  Q_PROPERTY(QString emailError READ emailError NOTIFY validationChanged)
  Q_PROPERTY(QString passwordError READ passwordError NOTIFY validationChanged)
  Q_PROPERTY(QString inviteError READ inviteError NOTIFY validationChanged)
  Q_PROPERTY(QString captchaError READ captchaError NOTIFY validationChanged)
  Q_PROPERTY(QString emailCodeError READ emailCodeError NOTIFY validationChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
  Q_PROPERTY(bool sending READ sending NOTIFY sendingChanged)
  Q_PROPERTY(bool emailVerify READ emailVerify NOTIFY switchesChanged)
  Q_PROPERTY(bool inviteForced READ inviteForced NOTIFY switchesChanged)
  Q_PROPERTY(bool captchaOn READ captchaOn NOTIFY switchesChanged)
  Q_PROPERTY(bool turnstileOn READ turnstileOn NOTIFY switchesChanged)
  Q_PROPERTY(QString turnstileSiteKey READ turnstileSiteKey NOTIFY switchesChanged)
  Q_PROPERTY(QStringList suffixes READ suffixes NOTIFY switchesChanged)
  Q_PROPERTY(QString captchaImage READ captchaImage NOTIFY captchaChanged)
  Q_PROPERTY(qor::account::EmailCountdownController* countdown READ countdown CONSTANT)
  Q_PROPERTY(QString sendButtonText READ sendButtonText NOTIFY sendButtonChanged)
  Q_PROPERTY(bool sendButtonEnabled READ sendButtonEnabled NOTIFY sendButtonChanged)

 public:
  explicit RegisterForm(QObject* parent = nullptr);
  ~RegisterForm() override;

  QString email() const { return email_; }
  void setEmail(const QString& v);
  QString password() const { return password_; }
  void setPassword(const QString& v);
  QString inviteCode() const { return inviteCode_; }
  void setInviteCode(const QString& v);
  QString emailCode() const { return emailCode_; }
  void setEmailCode(const QString& v);
  QString captchaText() const { return captchaText_; }
  void setCaptchaText(const QString& v);
  QString suffix() const { return suffix_; }
  void setSuffix(const QString& v);
  QString emailError() const { return emailError_; }
  QString passwordError() const { return passwordError_; }
  QString inviteError() const { return inviteError_; }
  QString captchaError() const { return captchaError_; }
  QString emailCodeError() const { return emailCodeError_; }
  bool loading() const { return loading_; }
  bool sending() const { return sending_; }
  bool emailVerify() const { return emailVerify_; }
  bool inviteForced() const { return inviteForced_; }
  bool captchaOn() const { return captchaOn_; }
  bool turnstileOn() const { return turnstileOn_; }
  QString turnstileSiteKey() const { return siteKey_; }
  QStringList suffixes() const { return suffixes_; }
  QString captchaImage() const;
  std::optional<QString> captchaId() const { return captchaId_; }
  std::optional<QString> turnstileToken() const { return turnstileToken_; }
  EmailCountdownController* countdown() { return &countdown_; }
  QString sendButtonText() const;
  bool sendButtonEnabled() const;

  // The address to send: the local part and the chosen suffix, or the typed address.
  QString resolvedEmail() const;

  void open() override;
  void close() override;
  Q_INVOKABLE void submit();
  Q_INVOKABLE void reloadCaptcha();
  Q_INVOKABLE void sendEmailCode();
  // The inline Turnstile check delivered a token.
  Q_INVOKABLE void setTurnstileToken(const QString& token);
  Q_INVOKABLE void checkClipboardForInviteCode();

  QCoro::Task<> initConfig();
  void updateConfigFromData(const Json& config);
  QCoro::Task<> loadCaptcha();
  QCoro::Task<> runRegister();
  QCoro::Task<> fillInviteCodeFrom(QString clipboardText);
  QCoro::Task<> runSendEmailCode();

 signals:
  void fieldsChanged();
  void validationChanged();
  void loadingChanged();
  void sendingChanged();
  void switchesChanged();
  void captchaChanged();
  void sendButtonChanged();

 private:
  bool validate();
  QCoro::Task<> registerAndSignIn(view::Alive alive);
  QCoro::Task<> loginAfterRegister();
  void setLoading(bool v);
  void setSending(bool v);

  QString email_, password_, inviteCode_, emailCode_, captchaText_, suffix_;
  QString emailError_, passwordError_, inviteError_, captchaError_, emailCodeError_;
  bool loading_ = true;
  bool sending_ = false;
  bool emailVerify_ = false;
  bool inviteForced_ = false;
  bool captchaOn_ = false;
  bool turnstileOn_ = false;
  QString siteKey_;
  std::optional<QString> turnstileToken_;
  std::optional<QString> captchaId_;
  std::optional<QByteArray> captchaBytes_;
  QStringList suffixes_;
  std::optional<QString> initialSuffix_;
  EmailCountdownController countdown_;
};

}  // namespace qor::account

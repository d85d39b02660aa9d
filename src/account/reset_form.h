/*
 * Presents the reset to QML as bindable state. The page writes the three fields, and the form
 * answers with one error text per field, a sending flag and the state of the mail button.
 * Properties share change signals by group, so one fieldsChanged makes bindings on all three
 * fields read again.
 */
#pragma once
// The password reset form: the address, the mailed code and the new password.
// A reset stores nothing; on success the page closes back to the login page.

#include "account/auth_form.h"
#include "account/email_countdown.h"

namespace qor::account {

class ResetForm : public qor::account::AuthForm {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY fieldsChanged)
  Q_PROPERTY(QString emailCode READ emailCode WRITE setEmailCode NOTIFY fieldsChanged)
  Q_PROPERTY(QString newPassword READ newPassword WRITE setNewPassword NOTIFY fieldsChanged)
  Q_PROPERTY(QString emailError READ emailError NOTIFY validationChanged)
  Q_PROPERTY(QString emailCodeError READ emailCodeError NOTIFY validationChanged)
  Q_PROPERTY(QString passwordError READ passwordError NOTIFY validationChanged)
  Q_PROPERTY(bool sending READ sending NOTIFY sendingChanged)
  Q_PROPERTY(qor::account::EmailCountdownController* countdown READ countdown CONSTANT)
  Q_PROPERTY(QString sendButtonText READ sendButtonText NOTIFY sendButtonChanged)
  Q_PROPERTY(bool sendButtonEnabled READ sendButtonEnabled NOTIFY sendButtonChanged)

 public:
  explicit ResetForm(QObject* parent = nullptr);
  ~ResetForm() override;
  QString email() const { return email_; }
  void setEmail(const QString& v);
  QString emailCode() const { return emailCode_; }
  void setEmailCode(const QString& v);
  QString newPassword() const { return newPassword_; }
  void setNewPassword(const QString& v);
  QString emailError() const { return emailError_; }
  QString emailCodeError() const { return emailCodeError_; }
  QString passwordError() const { return passwordError_; }
  bool sending() const { return sending_; }
  // The countdown is a member held by value, so its address never changes, which the CONSTANT
  // property relies on, and it dies with the form. QML may bind to it but must not keep it longer.
  EmailCountdownController* countdown() { return &countdown_; }
  // Neither this nor sendButtonEnabled has a field of its own, so QML reads them again only on
  // sendButtonChanged; a change in whatever they are computed from has to emit it.
  QString sendButtonText() const;
  bool sendButtonEnabled() const;

  void close() override;
  Q_INVOKABLE void submit();
  Q_INVOKABLE void sendEmailCode();
  // A QCoro task starts running when it is called, and dropping the task object does not cancel
  // it.
  QCoro::Task<> runReset();
  QCoro::Task<> runSendEmailCode();

 signals:
  void fieldsChanged();
  void validationChanged();
  void sendingChanged();
  void sendButtonChanged();

 private:
  bool validate();
  void setSending(bool v);
  QString email_, emailCode_, newPassword_;
  QString emailError_, emailCodeError_, passwordError_;
  bool sending_ = false;
  EmailCountdownController countdown_;
};

}  // namespace qor::account

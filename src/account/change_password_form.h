#pragma once
// The change-password form: the current password and the new one twice, checked
// only on submit. A change the panel accepted ends the session (the stored password
// and token go, the badges forget their counts, the subscription profile is removed)
// and leaves the start gate alone on the stack, which leads to the sign-in page. The
// session ends even when the page was closed while the panel answered: the panel
// already holds the new password, so the old session must not go on as if nothing
// happened.

#include "account/auth_form.h"

namespace qor::account {

class ChangePasswordForm : public qor::account::AuthForm {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString currentPassword READ currentPassword WRITE setCurrentPassword NOTIFY fieldsChanged)
  Q_PROPERTY(QString newPassword READ newPassword WRITE setNewPassword NOTIFY fieldsChanged)
  Q_PROPERTY(QString confirmPassword READ confirmPassword WRITE setConfirmPassword NOTIFY fieldsChanged)
  Q_PROPERTY(QString currentError READ currentError NOTIFY validationChanged)
  Q_PROPERTY(QString newError READ newError NOTIFY validationChanged)
  Q_PROPERTY(QString confirmError READ confirmError NOTIFY validationChanged)

 public:
  explicit ChangePasswordForm(QObject* parent = nullptr);
  // Tests give their own container.
  explicit ChangePasswordForm(state::Container* container, QObject* parent = nullptr);
  ~ChangePasswordForm() override;
  QString currentPassword() const { return current_; }
  void setCurrentPassword(const QString& v);
  QString newPassword() const { return next_; }
  void setNewPassword(const QString& v);
  QString confirmPassword() const { return confirm_; }
  void setConfirmPassword(const QString& v);
  QString currentError() const { return currentError_; }
  QString newError() const { return newError_; }
  QString confirmError() const { return confirmError_; }

  Q_INVOKABLE void submit();
  QCoro::Task<> runChange();

 signals:
  void fieldsChanged();
  void validationChanged();

 private:
  bool validate();
  QString current_, next_, confirm_;
  QString currentError_, newError_, confirmError_;
};

}  // namespace qor::account

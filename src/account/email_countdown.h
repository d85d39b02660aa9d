#pragma once
// The 60 s block after an e-mail code was sent, and the sending of one. Each page
// owns its countdown, so the block ends with the page.

#include <functional>
#include <optional>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include "base/clock.h"

namespace qor::account {

class EmailCountdownController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int seconds READ seconds NOTIFY secondsChanged)
  Q_PROPERTY(bool active READ isActive NOTIFY activeChanged)

 public:
  static constexpr int kSeconds = 60;
  explicit EmailCountdownController(QObject* parent = nullptr) : QObject(parent) {}
  int seconds() const { return seconds_; }
  bool isActive() const { return active_; }
  // Starts, or starts again from 60.
  Q_INVOKABLE void start();
  void release();

 signals:
  void secondsChanged();
  void activeChanged();

 private:
  void setSeconds(int s);
  void setActive(bool a);
  int seconds_ = 0;
  bool active_ = false;
  ClockTimer timer_;
};

// The send button's state: ready, sending or counting, and its text.
struct EmailSendButtonState {
  bool enabled = true;
  QString text;
};
EmailSendButtonState emailSendButtonState(bool countdownActive, int seconds, bool sending);

// Sends a code to the address unless the countdown runs; every failure goes to
// setError. stillShown tells whether the page is open; toast shows a short notice.
struct EmailCodeSender {
  QPointer<EmailCountdownController> countdown;
  std::function<bool()> stillShown;
  std::function<void(std::optional<QString>)> setError;
  std::function<void(bool)> setSending;
  std::function<void(QString)> toast;
};
QCoro::Task<> sendAuthEmailVerificationCode(EmailCodeSender sender, QString email,
                                            std::optional<QString> emptyEmailMessage, bool forPasswordReset);

}  // namespace qor::account

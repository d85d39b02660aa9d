#pragma once
// The state and actions of the checkout dialog: "I have paid" asks the order's
// status (and locks itself for 10 s after its first press), "Think again" asks it
// too and then offers to cancel the order. The dialog never talks to the panel: the
// request carries the status query, and the dialog asks its opener to close it with
// one of "paid", "cancelled", "closed" or "gone" (closeRequested).

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "base/clock.h"
#include "shop/checkout.h"
#include "view/page_model.h"

namespace qor::shop {

// What the dialog reaches outside itself; tests give their own.
struct CheckoutDialogEnv {
  std::function<void(const QString&)> notify;
  // The cancel confirmation over `from`: true confirm, false back, none tapped outside.
  std::function<QCoro::Task<std::optional<bool>>(QObject* from, WarningConfirm)> confirm;
};
CheckoutDialogEnv defaultCheckoutDialogEnv();

class CheckoutDialogModel : public qor::view::PageModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The checkout makes the dialog's model")
  Q_PROPERTY(QString tradeNo READ tradeNo CONSTANT)
  Q_PROPERTY(bool qrMode READ qrMode CONSTANT)
  Q_PROPERTY(QString qrCodeUrl READ qrCodeUrl CONSTANT)
  // A QR code is drawn (QR mode with a payload); else the confirmation box.
  Q_PROPERTY(bool showsQrCode READ showsQrCode CONSTANT)
  Q_PROPERTY(bool checking READ checking NOTIFY changed)
  Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY changed)
  Q_PROPERTY(int countdown READ countdown NOTIFY changed)
  Q_PROPERTY(StatusLine statusLine READ statusLine NOTIFY changed)
  Q_PROPERTY(QString payButtonText READ payButtonText NOTIFY changed)
  Q_PROPERTY(bool payEnabled READ payEnabled NOTIFY changed)
  Q_PROPERTY(bool thinkAgainEnabled READ thinkAgainEnabled NOTIFY changed)
  Q_PROPERTY(bool disposed READ disposed NOTIFY changed)

 public:
  // What the line under the body shows, the first that applies.
  enum StatusLine { NoStatus, Checking, Message, ScanHint };
  Q_ENUM(StatusLine)

  static constexpr int kCountdownSeconds = 10;

  explicit CheckoutDialogModel(CheckoutDialogRequest request, QObject* parent = nullptr);
  CheckoutDialogModel(CheckoutDialogRequest request, CheckoutDialogEnv env, QObject* parent = nullptr);
  ~CheckoutDialogModel() override;

  QString tradeNo() const { return request_.tradeNo; }
  bool qrMode() const { return request_.isQrCode; }
  QString qrCodeUrl() const { return request_.qrCodeUrl.value_or(QString()); }
  bool showsQrCode() const { return request_.isQrCode && request_.qrCodeUrl.has_value(); }
  bool checking() const { return checking_; }
  QString statusMessage() const { return statusMessage_.value_or(QString()); }
  int countdown() const { return countdown_; }
  StatusLine statusLine() const;
  QString payButtonText() const;
  bool payEnabled() const { return countdown_ == 0 && !checking_ && !disposed_; }
  bool thinkAgainEnabled() const { return !checking_ && !disposed_; }
  bool disposed() const { return disposed_; }

  // "I have paid" and "Think again" (the confirmation opens over `from`).
  Q_INVOKABLE void confirmPayment();
  Q_INVOKABLE void cancelPressed(QObject* from);
  QCoro::Task<> runConfirmPayment();
  QCoro::Task<> runCancelPressed(QObject* from);

  // The dialog's view: the model lives as long as it does.
  Q_INVOKABLE void attach(QObject* view);
  // The dialog is closed when `owner` goes away.
  void watchOwner(QObject* owner);
  // Torn down: the countdown stops and later answers change nothing.
  Q_INVOKABLE void dispose();

 signals:
  void changed();
  void closeRequested(const QString& outcome);

 private:
  void startCountdownOnce();
  void tick();
  // Every change of state goes through here: nothing moves once disposed.
  template <class F>
  void update(F&& change) {
    if (disposed_) return;
    change();
    emit changed();
  }
  void close(const QString& outcome);

  CheckoutDialogRequest request_;
  CheckoutDialogEnv env_;
  bool checking_ = false;
  bool disposed_ = false;
  std::optional<QString> statusMessage_;
  int countdown_ = 0;
  bool countdownStarted_ = false;
  ClockTimer timer_;
};

}  // namespace qor::shop

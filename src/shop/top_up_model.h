#pragma once
// The balance top-up page: the user's balance, the amount field (filtered as it is
// typed, read in whole cents, at least 100), the payment methods a top-up may use
// with their fees, and the top-up itself: an order on the panel carried through the
// checkout runner. A paid top-up raises the payment refresh signal, refreshes the
// user record and asks the page to close with true.

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "models/panel/shop.h"
#include "models/panel/user.h"
#include "panel/shop_adapters.h"
#include "state/cell.h"
#include "view/page_model.h"

namespace qor::shop {

inline constexpr qint64 kMinimumTopUpCents = 100;

// What the field keeps of a typed text: its longest beginning of digits, at most
// one point and at most two decimals (empty when it starts with anything else).
QString filterTopUpAmountText(const QString& text);
// The amount in cents, rounded half away from zero; none when empty, no number or
// not above 0.
std::optional<qint64> parseTopUpAmountCents(const QString& text);

// What the page reaches outside itself; tests give their own.
struct TopUpEnv {
  // The user record the application holds, else the panel's.
  std::function<std::optional<UserInfo>()> cachedUser;
  std::function<QCoro::Task<UserInfo>()> fetchUser;
  std::function<QCoro::Task<std::vector<PaymentMethod>>()> fetchPaymentMethods;
  std::function<void(const UserInfo&)> updateUser;
  // The remote configuration is loaded and declares a ppanel panel.
  std::function<bool()> ppanelDeclared;
  std::function<QCoro::Task<QString>(qint64 cents, qint64 methodId)> createOrder;
  std::function<QCoro::Task<panel::OrderCheckout>(qint64 cents, qint64 methodId)> createPpanelOrder;
  std::function<QCoro::Task<bool>(QObject* page, QString tradeNo, qint64 methodId, std::optional<panel::Checkout>)>
      runCheckout;
  // After a paid top-up: the payment refresh signal and a user refresh not waited for.
  std::function<void()> paid;
  std::function<bool(std::exception_ptr)> sessionExpired;
  std::function<QCoro::Task<>()> toLogin;
  std::function<void(const QString&)> notify;
};
TopUpEnv defaultTopUpEnv();

class TopUpModel : public qor::view::PageModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
  Q_PROPERTY(QString balanceText READ balanceText NOTIFY changed)
  Q_PROPERTY(QString currencySymbol READ currencySymbol NOTIFY changed)
  Q_PROPERTY(QString minimumText READ minimumText NOTIFY changed)
  // The field's text after the filter; the page writes what was typed.
  Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY amountChanged)
  Q_PROPERTY(bool amountValid READ amountValid NOTIFY amountChanged)
  // Method rows: {id, name, icon, feeLabel (empty: none shown), selected}.
  Q_PROPERTY(QVariantList methods READ methods NOTIFY changed)
  Q_PROPERTY(bool hasMethods READ hasMethods NOTIFY changed)
  // Summary rows above the button: {label, value, emphasis}.
  Q_PROPERTY(QVariantList summaryRows READ summaryRows NOTIFY amountChanged)
  Q_PROPERTY(QString submitText READ submitText NOTIFY amountChanged)
  Q_PROPERTY(bool submitEnabled READ submitEnabled NOTIFY amountChanged)
  Q_PROPERTY(bool submitting READ submitting NOTIFY changed)

 public:
  explicit TopUpModel(QObject* parent = nullptr);
  TopUpModel(TopUpEnv env, QObject* parent = nullptr);
  ~TopUpModel() override;

  bool loading() const { return loading_; }
  QString errorText() const { return errorText_; }
  QString balanceText() const;
  QString currencySymbol() const;
  QString minimumText() const;
  QString amountText() const { return amountText_; }
  void setAmountText(const QString& text);
  std::optional<qint64> amountCents() const { return amountCents_; }
  bool amountValid() const { return amountCents_ && *amountCents_ >= kMinimumTopUpCents; }
  QVariantList methods() const;
  bool hasMethods() const { return !methods_.empty(); }
  const std::vector<PaymentMethod>& paymentMethods() const { return methods_; }
  const PaymentMethod* selectedMethod() const;
  QVariantList summaryRows() const;
  QString submitText() const;
  bool submitEnabled() const { return !submitting_ && amountCents_.value_or(0) > kMinimumTopUpCents - 1; }
  bool submitting() const { return submitting_; }
  std::optional<qint64> balance() const { return balance_; }  // none: unreadable

  Q_INVOKABLE void load();
  Q_INVOKABLE void select(int methodId);
  // `page` is the calling page: the checkout shows its dialogs over it.
  Q_INVOKABLE void submit(QObject* page);
  QCoro::Task<> runLoad();
  QCoro::Task<> runSubmit(QObject* page);

 signals:
  void changed();
  void amountChanged();
  // The top-up was paid: the page closes with true.
  void done();

 private:
  TopUpEnv env_;
  bool loading_ = true;
  QString errorText_;
  std::vector<PaymentMethod> methods_;
  std::optional<qint64> selectedId_;
  std::optional<qint64> balance_ = 0;
  QString amountText_;
  std::optional<qint64> amountCents_;
  bool submitting_ = false;
  std::vector<state::Subscription> watches_;
};

}  // namespace qor::shop

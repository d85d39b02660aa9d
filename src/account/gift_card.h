#pragma once
// The account menu's gift-card card: it folds open on its header and holds the code
// field and Redeem. A blank code is refused with a notice and sends nothing; one
// redemption at a time; success clears the field and calls the host back once (the
// application then reloads the panel data). A failure keeps the code and shows the
// panel's text. The card's state lives as long as the account page.

#include <functional>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "view/page_model.h"

namespace qor::account {

// What the card reaches outside itself; tests give their own.
struct GiftCardEnv {
  // The panel interface the remote configuration chooses; true on success, else
  // throws a failure with a text fit to show.
  std::function<QCoro::Task<bool>(QString)> redeem;
  std::function<void(const QString&)> notify;
  // Run after a successful redemption.
  std::function<void()> redeemed;
};
// The panel's redemption, the application's notices, and the payment kind of the
// panel refresh on `container` (none: no refresh).
GiftCardEnv defaultGiftCardEnv(state::Container* container);

class GiftCardModel : public qor::view::PageModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The account page's model holds its gift card")
  Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY changed)
  Q_PROPERTY(QString code READ code WRITE setCode NOTIFY changed)

 public:
  explicit GiftCardModel(GiftCardEnv env, QObject* parent = nullptr);

  bool expanded() const { return expanded_; }
  void setExpanded(bool expanded);
  Q_INVOKABLE void toggle() { setExpanded(!expanded_); }
  QString code() const { return code_; }
  void setCode(const QString& code);

  Q_INVOKABLE void redeem();
  // The same, to be awaited (tests).
  QCoro::Task<> runRedeem();

 signals:
  void changed();
  // After a successful redemption, once each.
  void redeemed();

 private:
  QCoro::Task<> send(view::Alive alive, QString code);

  GiftCardEnv env_;
  bool expanded_ = false;
  QString code_;
};

}  // namespace qor::account

#pragma once
// The gift-card redemption card: a collapsible card with a code field and Redeem.
// A blank code is refused with a notice and sends nothing; one redemption at a time;
// success clears the field and calls the host back once (the application then
// reloads the panel data).

#include <functional>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qor::shop {

// What the card reaches outside itself; tests give their own.
struct GiftCardEnv {
  // The panel interface the remote configuration chooses; true on success, else
  // throws a failure with a text fit to show.
  std::function<QCoro::Task<bool>(QString)> redeem;
  std::function<void(const QString&)> notify;
  // Run after a successful redemption.
  std::function<void()> redeemed;
};
GiftCardEnv defaultGiftCardEnv();

class GiftCardModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(QString code READ code WRITE setCode NOTIFY changed)

 public:
  explicit GiftCardModel(QObject* parent = nullptr);
  GiftCardModel(GiftCardEnv env, QObject* parent = nullptr);
  ~GiftCardModel() override;

  bool expanded() const { return expanded_; }
  void setExpanded(bool expanded);
  Q_INVOKABLE void toggle() { setExpanded(!expanded_); }
  bool busy() const { return busy_; }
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
  GiftCardEnv env_;
  bool expanded_ = false;
  bool busy_ = false;
  QString code_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qor::shop

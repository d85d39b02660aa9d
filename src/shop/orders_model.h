#pragma once
// The signed-in user's panel orders, in the order the panel sends them: each order's
// status face, period text, title and dates; Pay on an unpaid order opens the payment
// page, Cancel asks the panel once per order however often it is pressed, and every
// list that comes in sets the unpaid-order badge of the account page.

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "models/panel/shop.h"
#include "shell/presenter.h"
#include "state/cell.h"

namespace qor::shop {

// --- The rules of a card ------------------------------------------------------------

// How an order's status looks: the text's key, the icon, the colour role of the icon
// and chip ("tertiary", "primary", "muted", "error") and the role of the header band
// (shown at half opacity).
struct OrderStatusFace {
  QString textKey;
  QString icon;
  QString tone;
  QString band;
  bool operator==(const OrderStatusFace&) const = default;
};
OrderStatusFace orderStatusFace(qint64 status);
// Only an order waiting for payment is unpaid: it offers Pay and Cancel.
inline bool orderUnpaid(const Order& order) { return order.status == 0; }
int unpaidOrderCount(const std::vector<Order>& orders);

// The words for an order's period key ("month_price", "ppanel_q_12" ...).
QString orderPeriodText(const QString& period);
// The card's title: the plan's name unless the panel kind says otherwise.
QString orderTitle(const Order& order, bool ppanel);
// Local time, "yyyy-MM-dd HH:mm:ss"; seconds or milliseconds since the epoch.
QString orderDateText(qint64 unixTime);

// What Pay opens the payment page with.
QVariantMap orderPaymentProps(const Order& order);

// --- The list -----------------------------------------------------------------------

// What the list reaches outside itself; tests give their own.
struct OrdersEnv {
  std::function<QCoro::Task<OrderResponse>()> fetchOrders;
  std::function<QCoro::Task<bool>(QString)> cancelOrder;
  // The remote configuration is loaded and declares a ppanel panel.
  std::function<bool()> ppanelDeclared;
  std::function<void(const QString&)> copyText;
  std::function<void(int)> setUnpaidCount;
  std::function<void(shell::NoticeRequest)> notice;
  // Redraws prices when the currency symbol changes; none: nothing to watch.
  std::function<state::Subscription(std::function<void()>)> watchCurrency;
};
OrdersEnv defaultOrdersEnv();

class OrdersModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
  Q_PROPERTY(QString error READ error NOTIFY stateChanged)
  Q_PROPERTY(bool empty READ empty NOTIFY stateChanged)
  Q_PROPERTY(bool refreshing READ refreshing NOTIFY stateChanged)
  Q_PROPERTY(int count READ count NOTIFY stateChanged)

 public:
  enum Role {
    TradeNoRole = Qt::UserRole + 1,
    TitleRole,
    PeriodTextRole,
    PriceTextRole,
    StatusTextRole,
    StatusIconRole,
    StatusToneRole,
    StatusBandRole,
    CreatedTextRole,
    PaidTextRole,  // empty: no paid-time row
    UnpaidRole,
    CancellingRole,
  };

  static constexpr qint64 kRefreshPauseMs = 300;

  explicit OrdersModel(QObject* parent = nullptr);
  explicit OrdersModel(OrdersEnv env, QObject* parent = nullptr);
  ~OrdersModel() override;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  bool loading() const { return loading_; }
  QString error() const { return error_; }
  bool empty() const { return !loading_ && error_.isEmpty() && orders_.empty(); }
  bool refreshing() const { return refreshing_; }
  int count() const { return int(orders_.size()); }
  const std::vector<Order>& orders() const { return orders_; }
  bool cancelling(const QString& tradeNo) const { return cancelling_.count(tradeNo) > 0; }

  // The first load; the page calls it once.
  Q_INVOKABLE void start();
  // Retry and pull to refresh: a load with the spinner.
  Q_INVOKABLE void reload();
  // The sheet's refresh action: a silent load, then a short pause, one at a time.
  Q_INVOKABLE void refresh();
  Q_INVOKABLE void cancel(const QString& tradeNo);
  Q_INVOKABLE void copyTradeNo(const QString& tradeNo);
  // Pay on the order: asks the page to open the payment page with its properties.
  Q_INVOKABLE void pay(const QString& tradeNo);

  QCoro::Task<> load(bool silent);
  QCoro::Task<> handleRefresh();
  QCoro::Task<> cancelOrder(QString tradeNo);

 signals:
  void stateChanged();
  void openPayment(const QVariantMap& props);

 private:
  const Order* find(const QString& tradeNo) const;
  void rowChanged(const QString& tradeNo);

  OrdersEnv env_;
  std::vector<Order> orders_;
  bool loading_ = true;
  QString error_;
  bool refreshing_ = false;
  std::set<QString> cancelling_;
  state::Subscription currencyWatch_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qor::shop

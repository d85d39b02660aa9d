#pragma once
// The signed-in user's panel orders, in the order the panel sends them: each order's
// status face, period text, title and dates; Pay on an unpaid order opens the payment
// page, Cancel asks the panel once per order however often it is pressed, and every
// list that comes in sets the unpaid-order badge of the account page.

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "kit/collection/panel_list_model.h"
#include "models/panel/shop.h"
#include "shell/presenter.h"
#include "state/cell.h"
#include "view/page_model.h"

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

// One card's row: the words, colours and dates of the order, and the order's own
// fields that Pay and a change of language or currency read again.
QVariantMap orderRow(const Order& order, bool ppanel);

// The page: the list of cards (a list model keyed by trade number, so a reload
// changes only the cards that changed) and the sheet's refresh (`busy` meanwhile).
class OrdersModel : public qor::view::PageModel {
  Q_OBJECT
  QML_ELEMENT
  // Roles: tradeNo, title, periodText, priceText, statusText, statusIcon, statusTone,
  // statusBand, createdText, paidText (empty: no paid-time row), unpaid, cancelling.
  Q_PROPERTY(qor::kit::PanelListModel* list READ list CONSTANT)

 public:
  static constexpr qint64 kRefreshPauseMs = 300;

  explicit OrdersModel(QObject* parent = nullptr);
  explicit OrdersModel(OrdersEnv env, QObject* parent = nullptr);
  ~OrdersModel() override;

  kit::PanelListModel* list() { return &list_; }
  const kit::PanelListModel* list() const { return &list_; }
  kit::PanelLoader* loader() { return list_.loader(); }
  bool cancelling(const QString& tradeNo) const { return cancelling_.count(tradeNo) > 0; }

  // The first load; the page calls it once.
  Q_INVOKABLE void start();
  // The sheet's refresh action: a silent load, then a short pause, one at a time.
  Q_INVOKABLE void refresh();
  Q_INVOKABLE void cancel(const QString& tradeNo);
  Q_INVOKABLE void copyTradeNo(const QString& tradeNo);
  // Pay on the order: asks the page to open the payment page with its properties.
  Q_INVOKABLE void pay(const QString& tradeNo);

  QCoro::Task<> handleRefresh(view::Alive alive);
  QCoro::Task<> cancelOrder(QString tradeNo);

 signals:
  void openPayment(const QVariantMap& props);

 private:
  void setUp();
  void placed();
  void retext();
  int rowOf(const QString& tradeNo) const { return list_.rowOf(tradeNo); }
  void markCancelling(const QString& tradeNo);

  OrdersEnv env_;
  kit::PanelListModel list_;
  std::set<QString> cancelling_;
  state::Subscription currencyWatch_;
};

}  // namespace qor::shop

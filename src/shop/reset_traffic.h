#pragma once
// Buying a traffic reset of the current plan straight from the account page or the
// subscription card: a confirmation, the plan's reset price, a "reset_price" order
// and the payment page. The plan detail page sells the same reset as a price option.

#include <functional>
#include <optional>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include "models/panel/shop.h"
#include "models/panel/user.h"
#include "shell/presenter.h"

namespace qor::shop {

// Whether a subscription is offered the reset is shouldShowResetTrafficButton
// (models/panel/user.h), which the account card and the subscription card share.

// Whether a refusal says another order stands in the way is
// panel::messageIndicatesPendingOrder (panel/shop_adapters.h); its notice then offers
// the orders list.

inline constexpr qint64 kResetDetailLimitMs = 30000;

// What the purchase reaches outside itself; tests give their own.
struct ResetTrafficEnv {
  // The confirmation: true for confirm, false for cancel, none when dismissed.
  std::function<QCoro::Task<std::optional<bool>>()> confirm;
  // Runs the work under the loading indicator, which it hides again on every road
  // the work leaves by.
  std::function<QCoro::Task<>(std::function<QCoro::Task<>()>)> whileLoading;
  std::function<QCoro::Task<PlanDetail>(qint64)> fetchPlanDetail;
  std::function<QCoro::Task<QString>(qint64, QString)> createOrder;
  // A notice; true when its action was pressed.
  std::function<QCoro::Task<bool>(shell::NoticeRequest)> notice;
  // Opens the payment page over `from` and waits until it closes.
  std::function<QCoro::Task<>(QObject*, QVariantMap)> openPayment;
  std::function<void(QObject*)> openOrders;
};
ResetTrafficEnv defaultResetTrafficEnv();

// The whole purchase for the plan, started from the page `from` lies in. Ends when
// the payment page closes, or on any refusal (told in a notice); never throws. Ends at
// once for a plan id not above 0, and at any step once `from` is gone. One purchase
// at a time: a start while another has not yet reached its payment page or its
// refusal ends at once and sends nothing.
QCoro::Task<> startResetTrafficPurchase(QObject* from, qint64 planId, ResetTrafficEnv env);
QCoro::Task<> startResetTrafficPurchase(QObject* from, qint64 planId);

}  // namespace qor::shop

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

// Whether a subscription is offered the reset: a known plan, an expiry date still
// ahead, and a quota above 0 of which at most 10 % is left (or none). Without an
// expiry date, or with unlimited traffic, never. The account card and the dashboard's
// subscription card both show their reset button by this rule.
bool shouldShowResetTrafficButton(const SubscribeInfo* info, qint64 nowMs);
bool shouldShowResetTrafficButton(const std::optional<SubscribeInfo>& info);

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
// once for a plan id not above 0, and at any step once `from` is gone.
QCoro::Task<> startResetTrafficPurchase(QObject* from, qint64 planId, ResetTrafficEnv env);
QCoro::Task<> startResetTrafficPurchase(QObject* from, qint64 planId);
// Starts it without waiting (the buttons' form).
void beginResetTrafficPurchase(QObject* from, qint64 planId);

}  // namespace qor::shop

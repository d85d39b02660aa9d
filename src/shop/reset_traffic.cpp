/*
 * Sells a traffic reset as one coroutine: it asks for confirmation, reads the reset price from the
 * plan detail, creates the order, then opens the payment page or shows a notice. Each step goes
 * through a function of the env, so the flow itself knows no window and no client. The work under
 * the loading indicator hands its results back through locals of the waiting coroutine, and a
 * non-empty failure text decides which ending follows. The starting object is held by a guarded
 * pointer that is tested again after waits, since it can be destroyed during one.
 */
#include "shop/reset_traffic.h"

#include <QPointer>

#include "base/async.h"
#include "base/clock.h"
#include "base/failure.h"
#include "common/time_ext.h"
#include "l10n/app_localizations.h"
#include "panel/api_service.h"
#include "panel/profile_sync.h"
#include "panel/shop_adapters.h"
#include "shell/page_directory.h"
#include "shop/shop_rules.h"
#include "view/view_context.h"

namespace qor::shop {

ResetTrafficEnv defaultResetTrafficEnv() {
  ResetTrafficEnv env;
  env.confirm = []() -> QCoro::Task<std::optional<bool>> {
    auto* presenter = view::ViewContext::instance().presenter();
    if (!presenter) co_return std::nullopt;
    const auto& t = l10n();
    shell::MessageRequest request{t.resetPackageNotice(), t.resetTraffic(), t.confirm(), true};
    co_return co_await presenter->message(request);
  };
  // The window's loading indicator; one purchase runs at a time, so it is this one's.
  env.whileLoading = [](std::function<QCoro::Task<>()> work) -> QCoro::Task<> {
    // The presenter is looked up anew for each switch, so one that went away while the work ran is
    // not touched.
    const auto show = [](bool on) {
      if (auto* presenter = view::ViewContext::instance().presenter()) presenter->setLoading(on);
    };
    show(true);
    // The exception is held back until the indicator is off, then passed on to the caller
    // unchanged.
    std::exception_ptr failure;
    try {
      co_await work();
    } catch (...) {
      failure = std::current_exception();
    }
    show(false);
    if (failure) std::rethrow_exception(failure);
  };
  env.fetchPlanDetail = [](qint64 planId) { return panel::ApiService::instance().fetchPlanDetail(planId); };
  env.createOrder = [](qint64 planId, QString period) {
    return panel::ApiService::instance().createOrder(planId, std::move(period), std::nullopt);
  };
  env.notice = [](shell::NoticeRequest request) -> QCoro::Task<bool> {
    auto* presenter = view::ViewContext::instance().presenter();
    if (!presenter) co_return false;
    co_return co_await presenter->showNotice(request);
  };
  env.openPayment = [](QObject* from, QVariantMap props) -> QCoro::Task<> {
    co_await view::ViewContext::instance().openForResult(from, shell::PageId::Payment, std::move(props));
  };
  env.openOrders = [](QObject* from) { view::ViewContext::instance().open(from, int(shell::PageId::Orders)); };
  return env;
}

namespace {
// Whether a purchase is between its press and its payment page or refusal.
bool purchaseUnderWay = false;

struct PurchaseTurn {
  PurchaseTurn() { purchaseUnderWay = true; }
  ~PurchaseTurn() { end(); }
  void end() { purchaseUnderWay = false; }
};
}  // namespace

QCoro::Task<> startResetTrafficPurchase(QObject* from, qint64 planId, ResetTrafficEnv env) {
  // No suspension point lies between this test and the turn below, so a second press cannot slip
  // in between.
  if (planId <= 0 || purchaseUnderWay) co_return;
  PurchaseTurn turn;
  const QPointer<QObject> origin(from);
  std::optional<bool> answer;
  try {
    answer = co_await env.confirm();
  } catch (...) {
  }
  // An empty answer also differs from true, so a dismissal, a cancel and a confirmation that threw
  // all end here.
  if (answer != true || !origin) co_return;

  qint64 price = 0;
  QString tradeNo;
  QString failure;
  std::function<QCoro::Task<>()> work = [&]() -> QCoro::Task<> {
    try {
      // The limit covers the detail alone; creating the order has none here.
      auto detail = co_await async::withTimeout(env.fetchPlanDetail(planId), kResetDetailLimitMs);
      if (!detail) throw Failure(FailureKind::timeout, l10n().requestTimeout());
      // A missing price or one of 0 is refused before an order exists.
      if (!detail->resetPrice || *detail->resetPrice < 1)
        throw Failure(FailureKind::refused, l10n().getPlanDetailFailed());
      price = *detail->resetPrice;
      tradeNo = co_await env.createOrder(planId, kResetPeriod);
    } catch (...) {
      failure = failureText(std::current_exception(), l10n().getPlanDetailFailed());
    }
  };
  try {
    co_await env.whileLoading(std::move(work));
  } catch (...) {
    // Reached when the wrapper itself throws; a text the work already recorded is kept.
    if (failure.isEmpty()) failure = l10n().getPlanDetailFailed();
  }
  if (!origin) co_return;

  // Released before the notice or payment page opens, because the coroutine lives on until that
  // closes.
  turn.end();

  if (!failure.isEmpty()) {
    const bool pending = panel::messageIndicatesPendingOrder(failure);
    bool pressed = false;
    try {
      shell::NoticeRequest request{failure, pending ? l10n().orders() : QString(), pending, true};
      pressed = co_await env.notice(request);
    } catch (...) {
    }
    if (pressed && origin) env.openOrders(origin);
    co_return;
  }

  // No coupon or tier applies to a reset, so those entries are invalid variants and both prices
  // are the reset price.
  QVariantMap props{{QStringLiteral("orderNo"), tradeNo},       {QStringLiteral("planId"), planId},
                    {QStringLiteral("period"), kResetPeriod},   {QStringLiteral("ppanelQuantity"), QVariant()},
                    {QStringLiteral("couponCode"), QVariant()}, {QStringLiteral("originalPrice"), price},
                    {QStringLiteral("finalPrice"), price}};
  try {
    co_await env.openPayment(origin, std::move(props));
  } catch (...) {
  }
}

QCoro::Task<> startResetTrafficPurchase(QObject* from, qint64 planId) {
  co_await startResetTrafficPurchase(from, planId, defaultResetTrafficEnv());
}

}  // namespace qor::shop

/*
 * Redeems one gift-card code at a time and reports the outcome as a notice. redeem() spawns
 * runRedeem(), which trims the code, sets busy_ for the length of the request and, on success,
 * clears the field and tells the host through both the env_.redeemed hook and the redeemed signal.
 * A shared alive_ flag, set to false by the destructor, lets a coroutine notice that the card is
 * gone.
 */
#include "shop/gift_card.h"

#include "base/async.h"
#include "l10n/app_localizations.h"
#include "panel/api_service.h"
#include "panel/panel_cells.h"
#include "panel/profile_sync.h"
#include "view/view_context.h"

namespace qor::shop {

GiftCardEnv defaultGiftCardEnv() {
  GiftCardEnv env;
  env.redeem = [](QString code) -> QCoro::Task<bool> {
    co_return co_await panel::ApiService::instance().redeemGiftCardAsConfigured(std::move(code));
  };
  env.notify = [](const QString& text) { view::ViewContext::instance().notify(text); };
  // The home shell reloads the user's panel data on the payment kind of the refresh.
  env.redeemed = [] {
    // Without a container no refresh is sent; the redemption itself has already succeeded.
    if (auto* c = view::ViewContext::instance().container()) panel::PanelRefreshSignals::notifyPaymentSuccess(*c);
  };
  return env;
}

GiftCardModel::GiftCardModel(QObject* parent) : GiftCardModel(defaultGiftCardEnv(), parent) {}

GiftCardModel::GiftCardModel(GiftCardEnv env, QObject* parent) : QObject(parent), env_(std::move(env)) {}

GiftCardModel::~GiftCardModel() { *alive_ = false; }

void GiftCardModel::setExpanded(bool expanded) {
  if (expanded == expanded_) return;
  expanded_ = expanded;
  emit changed();
}

void GiftCardModel::setCode(const QString& code) {
  if (code == code_) return;
  code_ = code;
  emit changed();
}

void GiftCardModel::redeem() {
  async::spawn([this, alive = alive_]() -> QCoro::Task<> {
    if (*alive) co_await runRedeem();
  });
}

QCoro::Task<> GiftCardModel::runRedeem() {
  // busy_ is set before the first wait, so a second press during the request returns here.
  if (busy_) co_return;
  const QString code = code_.trimmed();
  if (code.isEmpty()) {
    env_.notify(l10n().pleaseInputGiftCardCode());
    co_return;
  }
  busy_ = true;
  emit changed();
  // A copy of the shared pointer keeps the flag readable after the card, and its own alive_
  // member, are destroyed.
  const auto alive = alive_;
  bool ok = false;
  QString failure;
  try {
    ok = co_await env_.redeem(code);
  } catch (...) {
    failure = panel::failureTextOf(std::current_exception());
  }
  // A card closed meanwhile is left alone.
  if (!*alive) co_return;
  if (ok) {
    env_.notify(l10n().redeemGiftCardSuccess());
    code_.clear();
    if (env_.redeemed) env_.redeemed();
    emit redeemed();
  } else {
    // A false answer carries no text of its own: the catalogue's failure.
    env_.notify(failure.isEmpty() ? l10n().redeemGiftCardFailed() : failure);
  }
  busy_ = false;
  emit changed();
}

}  // namespace qor::shop

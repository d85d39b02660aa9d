#include "account/gift_card.h"

#include "base/failure.h"
#include "l10n/app_localizations.h"
#include "panel/api_service.h"
#include "panel/panel_cells.h"
#include "view/view_context.h"

namespace qor::account {

GiftCardEnv defaultGiftCardEnv(state::Container* container) {
  GiftCardEnv env;
  env.redeem = [](QString code) { return panel::ApiService::instance().redeemGiftCardAsConfigured(std::move(code)); };
  env.notify = [](const QString& text) { view::ViewContext::instance().notify(text); };
  // The home shell reloads the user's panel data on the payment kind of the refresh.
  env.redeemed = [container] {
    if (container) panel::PanelRefreshSignals::notifyPaymentSuccess(*container);
  };
  return env;
}

GiftCardModel::GiftCardModel(GiftCardEnv env, QObject* parent) : PageModel(parent), env_(std::move(env)) {}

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
  async::spawn([this]() -> QCoro::Task<> { co_await runRedeem(); });
}

QCoro::Task<> GiftCardModel::runRedeem() {
  if (busy()) co_return;
  const QString code = code_.trimmed();
  if (code.isEmpty()) {
    env_.notify(l10n().pleaseInputGiftCardCode());
    co_return;
  }
  // Named before the await: this compiler mislays temporaries in coroutine frames.
  Work work = [this, code](view::Alive alive) { return send(std::move(alive), code); };
  co_await runAndWait(std::move(work));
}

QCoro::Task<> GiftCardModel::send(view::Alive alive, QString code) {
  const GiftCardEnv env = env_;
  bool ok = false;
  QString failure;
  try {
    ok = co_await env.redeem(code);
  } catch (...) {
    failure = failureText(std::current_exception(), l10n().redeemGiftCardFailed());
  }
  // A card gone meanwhile is left alone.
  if (!alive) co_return;
  if (!ok) {
    // A false answer carries no text of its own: the catalogue's failure.
    env.notify(failure.isEmpty() ? l10n().redeemGiftCardFailed() : failure);
    co_return;
  }
  env.notify(l10n().redeemGiftCardSuccess());
  setCode(QString());
  if (env.redeemed) env.redeemed();
  emit redeemed();
}

}  // namespace qor::account

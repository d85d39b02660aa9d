/*
 * Finishes a panel sign-in and wraps the root navigator for the pages that lead to it.
 * completePanelLogin() first clears the old subscription profile, then starts the data load in the
 * background and resets the session prompts. Only if the page is still shown does it go on to
 * announce the login and open the home route.
 */
#include "account/login_completion.h"

#include "view/view_context.h"

#include "panel/currency_symbol.h"
#include "base/async.h"
#include "base/hooks.h"
#include "common/print.h"
#include "panel/panel_cells.h"
#include "panel/profile_sync.h"
#include "panel/session.h"
#include "shell/routes.h"
#include "state/cells/app_state_cells.h"

namespace qor::account {

bool AuthNavigation::push(const QString& route) { return navigator_ && navigator_->push(route); }

bool AuthNavigation::replace(const QString& route) {
  if (!navigator_) return false;
  // Checked before the pop: a push refused afterwards would already have cost the top route.
  if (!shell::routes::isKnown(route)) return false;
  if (navigator_->canPop()) {
    navigator_->pop();
    return navigator_->push(route);
  }
  // With a single route there is nothing to pop, so the whole stack is replaced.
  return navigator_->replaceAll(route);
}

bool AuthNavigation::resetTo(const QString& route) { return navigator_ && navigator_->replaceAll(route); }

bool AuthNavigation::pop() { return navigator_ && navigator_->pop(); }

AuthNavigation& rootNavigation() {
  static AuthNavigation navigation;
  // Set again on each call, so the shared object follows the view context's current navigator.
  navigation.setNavigator(view::ViewContext::instance().navigator());
  return navigation;
}

LoginCompletionHooks& loginCompletionHooks() { return installedHooks<LoginCompletionHooks>(); }

QCoro::Task<> prefetchLoginPanelData(state::Container& c) {
  state::Container* container = &c;
  std::exception_ptr failure;
  try {
    auto fetched = co_await async::withTimeout(panel::UserInfoState::fetchUserInfo(*container), 12000);
    // A timeout comes back as an empty result; throwing puts it on the same logging path as other
    // failures. The currency refresh below starts in either case.
    if (!fetched) throw panel::TimeLimitFailure(12000);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure)
    CommonPrint::log(QStringLiteral("panel login prefetch failed: ") + failureLogText(failure) + QStringLiteral("\n"));
  // The refresh never fails: it logs its own failure.
  async::spawn([container]() -> QCoro::Task<> { co_await panel::CurrencySymbolState::refresh(*container, true); });
}

QCoro::Task<> completePanelLogin(state::Container& c, AuthNavigation& navigation, std::function<bool()> stillShown,
                                 PanelLoginNavigation mode) {
  // Awaited before the load starts, so the clearing cannot overlap the new account's data.
  co_await panel::clearSubscriptionProfile();
  state::Container* global = state::Container::global() ? state::Container::global() : &c;
  async::spawn([global]() -> QCoro::Task<> { co_await prefetchLoginPanelData(*global); });
  const auto& session = panel::sessionHooks();
  if (session.clearNotices) session.clearNotices();
  if (session.resetDashboardFlags) session.resetDashboardFlags();
  // The load and the prompt resets above happen even when the page has gone; the tray, page label,
  // login signal and navigation do not.
  if (stillShown && !stillShown()) co_return;
  if (loginCompletionHooks().updateTray) loginCompletionHooks().updateTray();
  // The home shell's items always hold the dashboard.
  c.set(state::currentPageLabelProvider, PageLabel::dashboard);
  panel::PanelRefreshSignals::notifyLoginSuccess(c);
  const QString home(shell::routes::home);
  if (mode == PanelLoginNavigation::resetStack) {
    navigation.resetTo(home);
  } else {
    navigation.replace(home);
  }
}

}  // namespace qor::account

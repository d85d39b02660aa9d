/*
 * Ends the local session in a fixed order: stored session, ticket badge, subscription profile,
 * tray, then navigation to the given route.
 */
#include "account/account_session.h"

#include "account/login_completion.h"
#include "actions/ticket_badge.h"
#include "panel/panel_log.h"
#include "panel/session.h"

namespace qor::account {

QCoro::Task<> endAccountSession(state::Container& c, QString route) {
  std::exception_ptr failure;
  try {
    co_await panel::clearLocalPanelSession();
  } catch (...) {
    // Kept instead of passed on, so a failed clearing is only logged and the steps after it still
    // run.
    failure = std::current_exception();
  }
  if (failure) {
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& e) {
      panel::panelWarn(QStringLiteral("ending the session left something behind: ") + QString::fromUtf8(e.what()));
    } catch (...) {
      panel::panelWarn(QStringLiteral("ending the session left something behind"));
    }
  }
  actions::TicketUnreadState::reset(c);
  co_await panel::clearSubscriptionProfile();
  // The tray hook is optional and may be unset.
  if (loginCompletionHooks().updateTray) loginCompletionHooks().updateTray();
  rootNavigation().resetTo(route);
}

}  // namespace qor::account

#pragma once
// What every successful panel sign-in goes through once the token is stored: the
// previous account's subscription profile goes, the new account's data starts
// loading, the once-per-session prompts come back, a login is announced and the
// home shell opens.

#include <functional>

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include "base/enum.h"
#include "shell/routes.h"
#include "state/container.h"

namespace qor::account {

enum class PanelLoginNavigation { replace, resetStack };

// The route operations the sign-in pages use, on the root navigator.
class AuthNavigation {
 public:
  explicit AuthNavigation(shell::RootNavigator* navigator = nullptr) : navigator_(navigator) {}
  void setNavigator(shell::RootNavigator* navigator) { navigator_ = navigator; }
  shell::RootNavigator* navigator() const { return navigator_; }
  bool push(const QString& route);
  // Replaces the top route; the routes below it stay.
  bool replace(const QString& route);
  // Leaves the route alone on the stack.
  bool resetTo(const QString& route);
  bool pop();

 private:
  QPointer<shell::RootNavigator> navigator_;
};

// The root navigator of the view context, for the forms and the gate.
AuthNavigation& rootNavigation();

// What the completion reaches outside the panel client; each left empty is skipped.
struct LoginCompletionHooks {
  std::function<void()> updateTray;
};
LoginCompletionHooks& loginCompletionHooks();

// stillShown: whether the calling page is still on screen. The data loading runs on
// the global container (else on c) and goes on after this returns.
QCoro::Task<> completePanelLogin(state::Container& c, AuthNavigation& navigation, std::function<bool()> stillShown,
                                 PanelLoginNavigation mode = PanelLoginNavigation::replace);

// Loads the user record (waiting at most 12 s) and then forces a currency refresh; never fails.
QCoro::Task<> prefetchLoginPanelData(state::Container& c);

}  // namespace qor::account

namespace qor {
QOR_ENUM(account::PanelLoginNavigation, {account::PanelLoginNavigation::replace, "replace"},
         {account::PanelLoginNavigation::resetStack, "resetStack"});
}

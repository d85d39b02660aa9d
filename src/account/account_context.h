#pragma once
// What the sign-in forms reach in the running application: the state container
// and the root navigator. The composition root attaches both once; tests attach
// their own.

#include <functional>

#include <QObject>
#include <QPointer>

#include "account/login_completion.h"
#include "state/container.h"

namespace qor::account {

class AccountContext {
 public:
  static AccountContext& instance();
  void attach(state::Container* container, shell::RootNavigator* navigator);
  state::Container* container() const { return container_; }
  AuthNavigation& navigation() { return navigation_; }
  // Shows a form's short notice to the user (the application's notifier).
  std::function<void(const QString&)> notify;

 private:
  state::Container* container_ = nullptr;
  AuthNavigation navigation_;
};

}  // namespace qor::account

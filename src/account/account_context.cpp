/*
 * Keeps the one process-wide context, built on first use, and hands the navigator on to the
 * sign-in navigation.
 */
#include "account/account_context.h"

namespace qor::account {

AccountContext& AccountContext::instance() {
  static AccountContext context;
  return context;
}

void AccountContext::attach(state::Container* container, shell::RootNavigator* navigator) {
  container_ = container;
  navigation_.setNavigator(navigator);
}

}  // namespace qor::account

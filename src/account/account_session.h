#pragma once
// Ending the session from the account side (logout, a changed password): the local
// session and its stored secrets go, the badges forget their counts, the
// subscription profile is removed (which stops an engine that ran on it), the tray
// is redrawn and one route is left. No panel request is made.

#include <QCoro/QCoroTask>
#include <QString>

#include "state/container.h"

namespace qor::account {

// Never fails: each step logs its own failure and the next still runs.
QCoro::Task<> endAccountSession(state::Container& c, QString route);

}  // namespace qor::account

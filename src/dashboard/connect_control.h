#pragma once
// What the dashboard's presses do, without a window: the connect button's start
// and stop with the 300 ms start debounce, and the status pill's restart question.
// They reach the actions through a sink, so that tests can record the calls.

#include <functional>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QString>

#include "shell/presenter.h"
#include "state/container.h"

namespace qor::dashboard {

struct ActionSink {
  // Starts (true) or stops (false) the engine's run at once.
  std::function<void(bool start)> updateStatus;
  // Turns the system-proxy setting over.
  std::function<void()> updateSystemProxy;
  // A short notice to the user.
  std::function<void(const QString&)> notify;
  // Asks a question; true for confirm, false for cancel, none when dismissed.
  std::function<QCoro::Task<std::optional<bool>>(shell::MessageRequest)> ask;
  std::function<void()> restartCore;
  // Writes the outbound mode ("rule", "global", "direct").
  std::function<void(const QString& mode)> changeMode;
};

// The application's own sink: the view context's actions, notifier and presenter.
std::shared_ptr<ActionSink> viewContextSink();

// The connect button's press, read from the cells at the moment of the press. A
// start waits 300 ms under the shared debouncer's updateStatus tag, so a later start
// press replaces it; a stop drops a pending start and stops at once.
void pressConnect(state::Container& c, const std::shared_ptr<ActionSink>& sink);

// The status pill's press: nothing while the engine is connecting; otherwise the
// restart question (the forced one while connected), and a restart only on Confirm.
QCoro::Task<> pressStatus(state::Container& c, std::shared_ptr<ActionSink> sink);

}  // namespace qor::dashboard

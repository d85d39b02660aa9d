#pragma once
// Page-bound polling: the host's poll runs again one second after the previous run
// ended, only while the host is alive, the application is in the foreground and the
// page is the selected one. Every start and stop begins a new generation; a run of an
// older generation finds isCurrent() false, drops its result and schedules nothing.
// Timers run on the installed clock.

#include <cstdint>
#include <functional>
#include <memory>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include "base/clock.h"

namespace qor::kit {

class ActivePolling {
 public:
  using IsCurrent = std::function<bool()>;
  using Poll = std::function<QCoro::Task<>(IsCurrent isCurrent)>;
  static constexpr std::int64_t kIntervalMs = 1000;

  // ownerName starts the warning line of a failed poll.
  ActivePolling(QString ownerName, Poll poll);
  ActivePolling(const ActivePolling&) = delete;
  ActivePolling& operator=(const ActivePolling&) = delete;
  ~ActivePolling();

  // The host was placed: appResumed is false only when the application is known to be
  // in the background. Polling starts after the current frame when it may.
  void inserted(bool appResumed);
  void setPageActive(bool active);
  void setAppResumed(bool resumed);
  // The host goes away: polling stops for good.
  void removed();

  bool canPoll() const { return mounted_ && appResumed_ && pageActive_; }
  bool isPolling() const { return polling_; }
  std::int64_t generation() const { return generation_; }

  void startPolling();
  void stopPolling();

 private:
  void sync();
  bool isCurrent(std::int64_t generation) const;
  void run(std::int64_t generation);
  void schedule(std::int64_t generation);

  QString ownerName_;
  Poll poll_;
  TimerId timer_ = 0;
  bool mounted_ = false;
  bool appResumed_ = false;
  bool pageActive_ = true;
  bool polling_ = false;
  std::int64_t generation_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Applies a change to owner only while it still exists: now, or after the current
// event when immediate is false.
void safeUpdate(QObject* owner, std::function<void()> change, bool immediate = false);

}  // namespace qor::kit

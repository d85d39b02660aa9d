#pragma once
// The one way out of the process. The first request runs the clean-up steps in
// order, each within its own time box, then quits; later requests (a second signal,
// a second click on Exit) join the run already going. A watchdog quits after 8 s
// whatever a step is doing.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QCoro/QCoroTask>
#include <QString>

#include "base/async.h"
#include "base/clock.h"

namespace qor::shell {

class ExitCoordinator {
 public:
  static constexpr std::int64_t kWatchdogMs = 8000;
  static constexpr std::int64_t kTrayMs = 400;
  static constexpr std::int64_t kSystemProxyMs = 800;
  static constexpr std::int64_t kDnsRestoreMs = 500;

  using Step = std::function<QCoro::Task<>()>;
  // Ends the process's event loop; tests record the call instead.
  using Quit = std::function<void()>;

  // The clean-up steps; an empty one is skipped. The engine issue fills in the
  // system-proxy and DNS steps.
  struct Steps {
    Step tray;                  // remove the tray icon (400 ms)
    Step stopProxyAndFlushDns;  // system proxy off, DNS cache flushed (800 ms)
    Step restoreDns;            // the saved DNS servers back (500 ms)
    Step beforeQuit;            // anything else that must end first (within the watchdog)
  };

  explicit ExitCoordinator(Quit quit = {});
  ~ExitCoordinator();
  ExitCoordinator(const ExitCoordinator&) = delete;
  ExitCoordinator& operator=(const ExitCoordinator&) = delete;

  static ExitCoordinator& instance();

  void setSteps(Steps steps) { steps_ = std::move(steps); }
  Steps& steps() { return steps_; }

  // Starts the exit, or joins the one already running.
  QCoro::Task<> exit();
  // For callers that cannot wait (signal handlers, menu entries).
  void requestExit();

  bool isExiting() const { return started_; }
  bool hasQuit() const { return quit_done_; }

 private:
  QCoro::Task<> runSteps();
  QCoro::Task<> runBoxed(const char* name, const Step& step, std::int64_t limitMs);
  void quitOnce();

  Quit quit_;
  Steps steps_;
  bool started_ = false;
  bool quit_done_ = false;
  TimerId watchdog_ = 0;
  std::optional<async::Shared<void>> done_;
};

// SIGTERM and SIGINT start the exit coordinator's run (on the event loop's thread).
// Installed once; later calls do nothing.
void installExitSignalHandlers(ExitCoordinator& coordinator);

}  // namespace qor::shell

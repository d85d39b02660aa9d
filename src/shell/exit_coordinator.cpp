#include "shell/exit_coordinator.h"

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

#include "common/print.h"

namespace qor::shell {

ExitCoordinator::ExitCoordinator(Quit quit) : quit_(std::move(quit)) {
  if (!quit_) quit_ = [] { QCoreApplication::exit(0); };
}

ExitCoordinator::~ExitCoordinator() {
  if (watchdog_) clock().cancel(watchdog_);
}

ExitCoordinator& ExitCoordinator::instance() {
  static ExitCoordinator coordinator;
  return coordinator;
}

void ExitCoordinator::requestExit() {
  async::spawn([this]() -> QCoro::Task<> { co_await exit(); });
}

QCoro::Task<> ExitCoordinator::exit() {
  if (!started_) {
    started_ = true;
    done_.emplace();
    watchdog_ = clock().schedule(kWatchdogMs, [this] {
      watchdog_ = 0;
      CommonPrint::log(QStringLiteral("exit watchdog fired, forcing exit"), LogLevel::warning);
      quitOnce();
    });
    auto done = *done_;
    async::spawn([this, done]() mutable -> QCoro::Task<> {
      co_await runSteps();
      quitOnce();
      done.resolve();
    });
  }
  co_await *done_;
}

QCoro::Task<> ExitCoordinator::runSteps() {
  co_await runBoxed("tray", steps_.tray, kTrayMs);
  co_await runBoxed("system proxy", steps_.stopProxyAndFlushDns, kSystemProxyMs);
  co_await runBoxed("dns restore", steps_.restoreDns, kDnsRestoreMs);
  co_await runBoxed("before quit", steps_.beforeQuit, kWatchdogMs);
}

QCoro::Task<> ExitCoordinator::runBoxed(const char* name, const Step& step, std::int64_t limitMs) {
  if (!step || quit_done_) co_return;
  try {
    const auto finished = co_await async::withTimeout(step(), limitMs);
    if (!finished)
      CommonPrint::log(QStringLiteral("exit step timed out: ") + QString::fromUtf8(name), LogLevel::warning);
  } catch (const std::exception& e) {
    CommonPrint::log(QStringLiteral("exit step failed: ") + QString::fromUtf8(name) + QStringLiteral(" ") +
                         QString::fromUtf8(e.what()),
                     LogLevel::warning);
  } catch (...) {
    CommonPrint::log(QStringLiteral("exit step failed: ") + QString::fromUtf8(name), LogLevel::warning);
  }
}

void ExitCoordinator::quitOnce() {
  if (quit_done_) return;
  quit_done_ = true;
  if (watchdog_) {
    clock().cancel(watchdog_);
    watchdog_ = 0;
  }
  if (done_) done_->resolve();
  quit_();
}

// ---------------------------------------------------------------------------
// Signals: the handler only writes the signal number to a socket; the event loop
// reads it and starts the exit there.

namespace {
int gSignalPipe[2] = {-1, -1};

extern "C" void onExitSignal(int sig) {
  const char byte = char(sig);
  [[maybe_unused]] const auto written = ::write(gSignalPipe[0], &byte, 1);
}
}  // namespace

void installExitSignalHandlers(ExitCoordinator& coordinator) {
  static bool installed = false;
  if (installed) return;
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gSignalPipe) != 0) {
    CommonPrint::log(QStringLiteral("signal handlers not installed"), LogLevel::warning);
    return;
  }
  installed = true;
  auto* notifier = new QSocketNotifier(gSignalPipe[1], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [&coordinator] {
    char byte = 0;
    [[maybe_unused]] const auto got = ::read(gSignalPipe[1], &byte, 1);
    CommonPrint::log(QStringLiteral("received signal ") + QString::number(int(byte)) + QStringLiteral(", exiting"));
    coordinator.requestExit();
  });
  struct sigaction action {};
  action.sa_handler = onExitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGINT, &action, nullptr);
}

}  // namespace qor::shell

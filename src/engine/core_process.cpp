/*
 * Runs the engine as a child process, working off requests one pass at a time. request merges a
 * call into pending_, and runLoop takes it, runs terminate and launch as needed and settles the
 * waiters that belong to the pass. launch counts as done once the engine has connected to the IPC
 * server. onFinished handles exits nobody asked for and arms restartTimer_, while expectExit_ and
 * launching_ keep it away from exits that terminate or launch deal with. Coroutines hold a copy of
 * alive_ to tell, after a wait, whether the object still exists.
 */
#include "engine/core_process.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QFileInfo>

#include "engine/core_method.h"
#include "engine/engine_log.h"

namespace qor::engine {

namespace {
constexpr std::int64_t kStopGraceMs = 2000;
constexpr std::int64_t kMaxRestartDelayMs = 30'000;
constexpr std::int64_t kStableRunMs = 60'000;

// Settles when the signal fires or the limit passes; true when it fired.
template <class Sender, class Signal>
QCoro::Task<bool> waitSignal(Sender* sender, Signal signal, std::int64_t limitMs) {
  async::Shared<void> fired;
  // A signal sent before this connect is missed, which is why callers also look at the process
  // state.
  auto c = QObject::connect(sender, signal, sender, [fired]() mutable { fired.resolve(); });
  // The inner lambda takes its state as a parameter because parameters are copied into the
  // coroutine frame, while captures would die with the temporary lambda.
  auto r = co_await async::withTimeout([](async::Shared<void> s) -> QCoro::Task<> { co_await s; }(fired), limitMs);
  QObject::disconnect(c);
  co_return r.has_value();
}
}  // namespace

CoreProcess::CoreProcess(IpcServer* ipc, QString executable, QObject* parent)
    : QObject(parent), ipc_(ipc), executable_(std::move(executable)) {
  if (executable_.isEmpty()) executable_ = QCoreApplication::applicationDirPath() + QStringLiteral("/QorCore");
}

CoreProcess::~CoreProcess() {
  *alive_ = false;
  restartTimer_.stop();
  if (process_) {
    expectExit_ = true;
    // Disconnected before the kill, so that the exit seen while waiting does not reach onFinished
    // in a half-destroyed object.
    process_->disconnect(this);
    process_->kill();
    process_->waitForFinished(kStopGraceMs);
  }
}

// Folds requests that wait for the same pass into one. close beats everything and a newer stop
// cancels a waiting start or restart. A stop followed by a start becomes restart, because a plain
// start would leave a running engine untouched and the stop would be lost.
CoreProcess::Request CoreProcess::merge(Request pending, Request incoming) {
  if (pending == Request::close || incoming == Request::close) return Request::close;
  if (incoming == Request::stop) return Request::stop;
  if (incoming == Request::restart || pending == Request::restart) return Request::restart;
  if (pending == Request::stop && incoming == Request::start) return Request::restart;
  return Request::start;
}

QCoro::Task<void> CoreProcess::request(Request r) {
  if (closed_) throw DesktopCoreFailure(QStringLiteral("closed"), revision_, QStringLiteral("the engine was closed"));
  pending_ = merge(pending_, r);
  async::Shared<void> done;
  // The waiter is listed before the loop can start, since the loop takes the whole list over at
  // the top of a pass. While a loop is running, it picks the request up in its next pass.
  waiters_.push_back(done);
  if (!looping_) async::spawn([this]() { return runLoop(); });
  co_await done;
}

QCoro::Task<void> CoreProcess::runLoop() {
  looping_ = true;
  auto alive = alive_;
  while (*alive && pending_ != Request::none) {
    const Request r = pending_;
    // Request and waiters are taken before the first wait, so whatever arrives during this pass is
    // left for the next one and is not settled by this result.
    pending_ = Request::none;
    auto waiters = std::move(waiters_);
    waiters_.clear();
    ++passes_;
    std::exception_ptr failure;
    try {
      switch (r) {
        case Request::start:
          // A start does nothing when the engine is both running and connected; otherwise what is
          // left of the old process is cleared first.
          if (!isRunning() || !ipc_->isConnected()) {
            co_await terminate();
            co_await launch();
          }
          break;
        case Request::restart:
          co_await terminate();
          co_await launch();
          break;
        case Request::stop:
          restartTimer_.stop();
          co_await terminate();
          break;
        case Request::close:
          // Set before the waits, so that new requests are refused from this moment on.
          closed_ = true;
          restartTimer_.stop();
          co_await terminate();
          ipc_->stopIpcServer();
          break;
        case Request::none:
          break;
      }
    } catch (...) {
      // The failure goes to this pass's waiters and does not end the loop, so later requests are
      // still served.
      failure = std::current_exception();
    }
    if (!*alive) co_return;
    for (auto& w : waiters) failure ? w.reject(failure) : w.resolve();
  }
  looping_ = false;
}

QCoro::Task<void> CoreProcess::launch() {
  restartTimer_.stop();
  // Counted before the checks, so a launch that fails early also reports a revision of its own.
  const int rev = ++revision_;
  if (!QFileInfo(executable_).isExecutable())
    throw DesktopCoreFailure(QStringLiteral("start"), rev, QStringLiteral("no engine at %1").arg(executable_));
  if (!ipc_->isListening() && !ipc_->restartIpcServer())
    throw DesktopCoreFailure(QStringLiteral("listen"), rev, QStringLiteral("cannot listen on the engine socket"));
  if (ipc_->isConnected()) ipc_->restartIpcServer();  // a stale connection is not this process's

  auto* p = new QProcess(this);
  p->setProcessChannelMode(QProcess::MergedChannels);
  connect(p, &QProcess::readyReadStandardOutput, this, &CoreProcess::readOutput);
  connect(p, &QProcess::finished, this, &CoreProcess::onFinished);
  process_ = p;
  expectExit_ = false;
  // Its own process group: a terminal's Ctrl-C or a signal to the application's
  // group reaches the application, which then stops the engine itself; the engine
  // is never ended behind the lifecycle's back.
  p->setChildProcessModifier([] { ::setpgid(0, 0); });
  p->start(executable_, {ipc_->socketPath()});
  // While this is set, onFinished ignores an exit and launch reports it as its own failure. Done
  // clears it on every way out, throws included, and checks alive first because the object may be
  // gone by then.
  launching_ = true;
  struct Done {
    bool* flag;
    std::shared_ptr<bool> alive;
    ~Done() {
      if (*alive) *flag = false;
    }
  } done{&launching_, alive_};
  auto alive = alive_;
  bool up = p->state() == QProcess::Running;
  if (!up && p->state() == QProcess::Starting)
    up = co_await waitSignal(p, &QProcess::started, kConnectLimitMs) || p->state() == QProcess::Running;
  if (!*alive) co_return;
  if (!up) {
    // The text is read before terminate, which gives the process up for deletion.
    const QString why = p->errorString();
    co_await terminate();
    throw DesktopCoreFailure(QStringLiteral("start"), rev, why);
  }
  // Wait for the engine to connect, or to die trying.
  const std::int64_t deadline = clock().elapsedMillis() + kConnectLimitMs;
  // A frame or a state change wakes the loop, which then checks again. The deadline is fixed, so
  // wake-ups do not extend the total: after one at 3000 ms, at most 7000 of the 10000 ms remain.
  while (!ipc_->isConnected() && p->state() != QProcess::NotRunning && clock().elapsedMillis() < deadline) {
    async::Shared<void> woke;
    auto c1 = connect(ipc_, &IpcServer::frame, this, [woke]() mutable { woke.resolve(); });
    auto c2 = connect(p, &QProcess::stateChanged, this, [woke]() mutable { woke.resolve(); });
    co_await async::withTimeout([](async::Shared<void> s) -> QCoro::Task<> { co_await s; }(woke),
                                deadline - clock().elapsedMillis());
    disconnect(c1);
    disconnect(c2);
    if (!*alive) co_return;
  }
  if (!ipc_->isConnected()) {
    const QString why = p->state() == QProcess::NotRunning ? QStringLiteral("the engine exited before connecting")
                                                           : QStringLiteral("the engine did not connect");
    co_await terminate();
    throw DesktopCoreFailure(QStringLiteral("connect"), rev, why);
  }
  // The run is timed from the connection, not from the start of the process.
  startedAt_ = clock().elapsedMillis();
  emit started(rev);
}

QCoro::Task<void> CoreProcess::terminate() {
  QProcess* p = process_;
  if (!p) co_return;
  // Set before the process is asked to end, so onFinished does not take the exit for a crash. The
  // engine gets 2000 ms to leave by itself before it is killed.
  expectExit_ = true;
  if (p->state() != QProcess::NotRunning) {
    p->terminate();
    if (!co_await waitSignal(p, &QProcess::finished, kStopGraceMs) && p->state() != QProcess::NotRunning) {
      p->kill();
      co_await waitSignal(p, &QProcess::finished, kStopGraceMs);
    }
  }
  // process_ may have changed during the waits, so it is cleared only if it still names this
  // process.
  if (process_ == p) process_ = nullptr;
  p->disconnect(this);
  p->deleteLater();
}

void CoreProcess::readOutput() {
  auto* p = qobject_cast<QProcess*>(sender());
  if (!p) return;
  // Takes complete lines only; a partial line stays buffered until its newline arrives.
  while (p->canReadLine()) {
    const QString line = QString::fromUtf8(p->readLine()).trimmed();
    if (!line.isEmpty()) log(LogLevel::warning, QStringLiteral("[QorCore] %1").arg(line));
  }
}

void CoreProcess::onFinished(int exitCode, QProcess::ExitStatus status) {
  auto* p = qobject_cast<QProcess*>(sender());
  if (!p || p != process_ || expectExit_ || launching_) return;
  readOutput();
  QString cause;
  if (status == QProcess::CrashExit)
    cause = QStringLiteral("engine crashed: %1").arg(p->errorString());
  else if (exitCode != 0)
    cause = QStringLiteral("engine exited with code %1").arg(exitCode);
  else
    cause = QStringLiteral("core done");
  log(LogLevel::warning, QStringLiteral("[engine] %1").arg(cause));
  // Cleared before crashed is emitted, so a slot that asks for a start finds no dead process in
  // its way.
  process_ = nullptr;
  p->disconnect(this);
  p->deleteLater();
  emit crashed(cause);
  if (closed_) return;
  // A run of at least 60000 ms sets the delay back to its first value. Otherwise it doubles from
  // crash to crash up to the cap: 16000 ms is followed by 30000, not 32000.
  if (clock().elapsedMillis() - startedAt_ >= kStableRunMs) restartDelayMs_ = firstRestartDelayMs_;
  const std::int64_t delay = restartDelayMs_;
  restartDelayMs_ = std::min(restartDelayMs_ * 2, kMaxRestartDelayMs);
  restartTimer_.start(
      delay,
      [this] {
        async::spawn([this]() -> QCoro::Task<> {
          try {
            co_await start();
          } catch (const std::exception& e) {
            log(LogLevel::warning, QStringLiteral("[engine] restart failed: %1").arg(QString::fromUtf8(e.what())));
          }
        });
      },
      false);
}

}  // namespace qor::engine

#pragma once
// The engine process: `QorCore` from the application's folder, started with the
// socket path as its only argument. One worker loop takes start, restart, stop and
// close requests; requests that arrive while it works are merged into the next
// pass (close wins over everything, stop over start, restart over start), and
// every requester learns the outcome of the pass that covered its request.
// An exit the lifecycle did not ask for is reported as a crash and, unless the
// lifecycle was stopped, followed by a restart.

#include <cstdint>
#include <memory>
#include <vector>

#include <QObject>
#include <QProcess>
#include <QString>
#include <QCoro/QCoroTask>

#include "base/async.h"
#include "base/clock.h"
#include "engine/ipc_server.h"

namespace qor::engine {

class CoreProcess : public QObject {
  Q_OBJECT
 public:
  enum class Request { none, start, restart, stop, close };

  // executable empty: QorCore beside the application's executable.
  explicit CoreProcess(IpcServer* ipc, QString executable = {}, QObject* parent = nullptr);
  ~CoreProcess() override;

  // Each fails with DesktopCoreFailure when its pass fails.
  QCoro::Task<void> start() { return request(Request::start); }
  QCoro::Task<void> restart() { return request(Request::restart); }
  QCoro::Task<void> stop() { return request(Request::stop); }
  QCoro::Task<void> close() { return request(Request::close); }

  bool isRunning() const { return process_ && process_->state() != QProcess::NotRunning; }
  // Counts the processes started so far.
  int revision() const { return revision_; }
  qint64 processId() const { return process_ ? process_->processId() : 0; }
  // Passes run so far (merged requests share one).
  int passes() const { return passes_; }

  // The wait before restarting after a crash; doubles on each crash up to 30 s
  // and returns to the first value after a start that lasts.
  void setRestartDelay(std::int64_t ms) { restartDelayMs_ = firstRestartDelayMs_ = ms; }

  static Request merge(Request pending, Request incoming);

 signals:
  void crashed(const QString& cause);
  void started(int revision);

 private:
  QCoro::Task<void> request(Request r);
  QCoro::Task<void> runLoop();
  QCoro::Task<void> launch();
  QCoro::Task<void> terminate();
  void onFinished(int exitCode, QProcess::ExitStatus status);
  void readOutput();

  IpcServer* ipc_;
  QString executable_;
  QProcess* process_ = nullptr;
  bool expectExit_ = false;
  bool closed_ = false;
  bool looping_ = false;
  bool launching_ = false;
  Request pending_ = Request::none;
  std::vector<async::Shared<void>> waiters_;
  int revision_ = 0;
  int passes_ = 0;
  std::int64_t startedAt_ = 0;
  std::int64_t firstRestartDelayMs_ = 1000;
  std::int64_t restartDelayMs_ = 1000;
  ClockTimer restartTimer_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qor::engine

#include "engine/system/command_runner.h"

#include <QProcess>
#include <QCoro/QCoroProcess>

namespace qor::engine {

QCoro::Task<CommandResult> ProcessRunner::run(QString program, QStringList arguments) {
  QProcess process;
  CommandResult result;
  process.setProgram(program);
  process.setArguments(arguments);
  if (!co_await qCoro(process).start(QIODevice::ReadOnly, std::chrono::milliseconds(limitMs_))) co_return result;
  result.started = true;
  if (!co_await qCoro(process).waitForFinished(std::chrono::milliseconds(limitMs_))) {
    process.kill();
    process.waitForFinished(1000);
    co_return result;
  }
  result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  result.out = process.readAllStandardOutput();
  result.err = process.readAllStandardError();
  co_return result;
}

QCoro::Task<CommandResult> RecordingRunner::run(QString program, QStringList arguments) {
  calls_.push_back({program, arguments});
  co_return responder_ ? responder_(calls_.back()) : success();
}

namespace {
CommandRunner* gRunner = nullptr;
}

CommandRunner& commandRunner() {
  static ProcessRunner real;
  return gRunner ? *gRunner : real;
}
void setCommandRunner(CommandRunner* runner) { gRunner = runner; }

}  // namespace qor::engine

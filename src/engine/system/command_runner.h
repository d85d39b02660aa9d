#pragma once
// One way to run the system's tools: a program and its argument list, never a
// shell line, so no value a user typed can become a command. Tests put a recorder
// in its place.

#include <functional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QCoro/QCoroTask>

namespace qor::engine {

// An argument list built by a call rather than a braced list, which coroutine
// frames do not hold well.
template <class... A>
QStringList argv(A&&... a) {
  QStringList list;
  (list << ... << QString(std::forward<A>(a)));
  return list;
}

struct CommandResult {
  bool started = false;
  int exitCode = -1;
  QByteArray out;
  QByteArray err;
  bool ok() const { return started && exitCode == 0; }
  QString text() const { return QString::fromUtf8(out); }
};

class CommandRunner {
 public:
  virtual ~CommandRunner() = default;
  virtual QCoro::Task<CommandResult> run(QString program, QStringList arguments) = 0;
};

// QProcess with the argument list as given, within a time limit.
class ProcessRunner final : public CommandRunner {
 public:
  explicit ProcessRunner(int limitMs = 15000) : limitMs_(limitMs) {}
  QCoro::Task<CommandResult> run(QString program, QStringList arguments) override;

 private:
  int limitMs_;
};

// Keeps every call and answers from a table of the caller's choosing (success with
// no output by default).
class RecordingRunner final : public CommandRunner {
 public:
  struct Call {
    QString program;
    QStringList arguments;
    friend bool operator==(const Call&, const Call&) = default;
  };
  using Responder = std::function<CommandResult(const Call&)>;

  explicit RecordingRunner(Responder responder = {}) : responder_(std::move(responder)) {}
  QCoro::Task<CommandResult> run(QString program, QStringList arguments) override;

  const std::vector<Call>& calls() const { return calls_; }
  void clear() { calls_.clear(); }
  void setResponder(Responder r) { responder_ = std::move(r); }

  static CommandResult success(const QString& out = {}) { return {true, 0, out.toUtf8(), {}}; }
  static CommandResult failure(int code = 1, const QString& err = {}) { return {true, code, {}, err.toUtf8()}; }

 private:
  Responder responder_;
  std::vector<Call> calls_;
};

// The process-wide runner (a ProcessRunner unless a test installed another).
CommandRunner& commandRunner();
void setCommandRunner(CommandRunner* runner);

}  // namespace qor::engine

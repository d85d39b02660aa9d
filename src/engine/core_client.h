#pragma once
// The engine call channel over the IPC server: every call gets an id, is sent
// through one serial queue (so calls reach the engine in the order they were
// made) and waits for the response with that id, within a time limit that
// includes waiting for the engine to connect. Responses may come back in any order.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include <QObject>
#include <QCoro/QCoroTask>

#include "base/async.h"
#include "base/record.h"
#include "engine/core_method.h"
#include "engine/ipc_server.h"

namespace qor::engine {

class CoreClient : public QObject {
  Q_OBJECT
 public:
  explicit CoreClient(IpcServer* ipc, QObject* parent = nullptr);
  ~CoreClient() override;

  // The call's result, or none when no answer came within limitMs (the method's
  // default limit when negative). An engine error, a lost channel or a broken one
  // throws CoreMethodException. A time-out is logged.
  QCoro::Task<std::optional<Json>> call(CoreMethod method, Json arguments = nullptr, std::int64_t limitMs = -1);

  std::size_t inFlight() const { return pending_.size(); }
  bool isConnected() const { return ipc_->isConnected(); }

 signals:
  // An event the engine pushed: its arguments, {"type", "data"}.
  void event(const qor::Json& arguments);
  void connectionChanged(bool connected);

 private:
  void onFrame(FrameType type, const QByteArray& payload);
  void onData(const QByteArray& payload);
  void failAll(const QString& code, const QString& message);
  QCoro::Task<void> waitConnected(std::int64_t limitMs, CoreMethod method);

  IpcServer* ipc_;
  std::map<std::int64_t, async::Shared<Json>> pending_;
  async::Shared<void> connected_;
  async::SerialScheduler sendQueue_;
  std::int64_t nextId_ = 1;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qor::engine

#pragma once
// The engine call channel over the IPC server: every call gets an id, reaches the
// engine in the order the calls were made and waits for the response with that
// id, within a time limit that includes at most 10 s of waiting for the engine to
// connect. Responses may come back in any order.
//
// A call costs one frame out and one in: it is written at once when the engine is
// connected (else kept, in order, until it connects), its coroutine is resumed
// directly by the answer, and every limit is kept by one timer on the clock armed
// for the earliest deadline, not one timer per call. No call takes a node of its
// own in any table: calls are kept in one list by id, and the frame is built in one
// kept buffer.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

  // Calls waiting for their answer, or for the engine to connect.
  std::size_t inFlight() const { return pending_.size() - gaps_; }
  bool isConnected() const { return ipc_->isConnected(); }

 signals:
  // An event the engine pushed: its arguments, {"type", "data"}.
  void event(const qor::Json& arguments);
  void connectionChanged(bool connected);

 private:
  struct Pending;
  struct Resume;

  void onFrame(FrameType type, const QByteArray& payload);
  void onData(const QByteArray& payload);
  void failAll(const QString& code, const QString& message);
  // Writes a call's frame to the engine; the call is settled when the write fails.
  void send(Pending& call, std::string_view frame);
  void sendWaiting();
  Pending* find(std::int64_t id) const;
  void track(Pending& call, std::int64_t deadline);
  // Takes the call out of every table.
  void forget(Pending& call);
  // Takes the call out of the tables and resumes its caller.
  void settle(Pending& call);
  void armFor(std::int64_t deadline);
  void onDeadline();

  IpcServer* ipc_;
  // Every pending call by id, in the order of the ids, which only grow: a settled
  // call leaves a gap (no call), and the gaps go when they outnumber the calls.
  std::vector<std::pair<std::int64_t, Pending*>> pending_;
  std::size_t gaps_ = 0;
  // The frame of the call being written.
  std::string frame_;
  // Calls made while the engine was not connected, in the order they were made.
  std::deque<std::int64_t> waiting_;
  // The one deadline timer: when it falls due and on which clock.
  std::optional<std::int64_t> armedAt_;
  TimerId timer_ = 0;
  const Clock* armedClock_ = nullptr;
  std::uint64_t arming_ = 0;
  std::int64_t nextId_ = 1;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qor::engine

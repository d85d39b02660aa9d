#include "engine/core_client.h"

#include <algorithm>
#include <coroutine>
#include <vector>

#include "engine/engine_log.h"
#include "engine/json_reader.h"

namespace qor::engine {

// One call from the moment it is made until its caller resumes. It lives in the
// calling coroutine's frame; the tables hold it by pointer until it is settled.
struct CoreClient::Pending {
  CoreClient* client = nullptr;
  std::shared_ptr<bool> alive;
  std::int64_t id = 0;
  CoreMethod method{};
  std::int64_t limitMs = 0;
  std::int64_t startedAt = 0;
  std::int64_t deadline = 0;
  bool sent = false;
  bool settled = false;
  std::string frame;  // the whole frame, until it is written
  std::coroutine_handle<> waiter;
  std::optional<Json> result;
  std::exception_ptr error;

  Pending() = default;
  Pending(const Pending&) = delete;
  Pending& operator=(const Pending&) = delete;
  ~Pending() {
    if (!settled && *alive) client->forget(*this);
  }
  // How long this call may wait now: all of its limit once written, else at most
  // the wait for the engine to connect.
  std::int64_t currentLimit() const { return sent ? limitMs : std::min(kConnectLimitMs, limitMs); }
};

struct CoreClient::Resume {
  Pending* call;
  bool await_ready() const noexcept { return call->settled; }
  void await_suspend(std::coroutine_handle<> h) noexcept { call->waiter = h; }
  void await_resume() const noexcept {}
};

namespace {
// {"id":N,"method":"name","arguments":...} in a data frame: the same bytes a JSON
// object of those three members dumps to.
std::string callFrame(std::int64_t id, CoreMethod method, const Json& arguments) {
  const std::string args = arguments.dump();
  const std::string_view name = enumJsonName(method);
  std::string out;
  out.reserve(std::size_t(kFrameHeaderSize) + 48 + name.size() + args.size());
  openFrame(out, FrameType::data);
  out += R"({"id":)";
  out += std::to_string(id);
  out += R"(,"method":")";
  out += name;
  out += R"(","arguments":)";
  out += args;
  out += '}';
  sealFrame(out);
  return out;
}
}  // namespace

CoreClient::CoreClient(IpcServer* ipc, QObject* parent) : QObject(parent), ipc_(ipc) {
  connect(ipc_, &IpcServer::frame, this, &CoreClient::onFrame);
}

CoreClient::~CoreClient() {
  // Settle every waiter now, while the tables still exist.
  failAll(CoreMethodException::transportDisconnected, QStringLiteral("engine channel closed"));
  *alive_ = false;
  if (timer_ != 0 && armedClock_ == &clock()) clock().cancel(timer_);
}

void CoreClient::onFrame(FrameType type, const QByteArray& payload) {
  switch (type) {
    case FrameType::connected:
      sendWaiting();
      emit connectionChanged(true);
      break;
    case FrameType::disconnected:
      failAll(CoreMethodException::transportDisconnected, QStringLiteral("engine disconnected"));
      emit connectionChanged(false);
      break;
    case FrameType::error:
      failAll(CoreMethodException::transportError, QString::fromUtf8(payload));
      break;
    case FrameType::data:
      onData(payload);
      break;
    case FrameType::ready:
      break;
  }
}

void CoreClient::onData(const QByteArray& payload) {
  Json msg;
  try {
    msg = readJson(payload);
  } catch (const std::exception& e) {
    log(LogLevel::warning, QStringLiteral("[engine] unreadable message: %1").arg(QString::fromUtf8(e.what())));
    return;
  }
  if (!msg.is_object()) return;
  const auto id = msg.find("id");
  if (id != msg.end() && id->is_number_integer()) {
    const auto it = pending_.find(id->get<std::int64_t>());
    if (it == pending_.end()) return;  // a late answer to a call that timed out
    Pending& call = *it->second;
    if (!call.sent) return;  // not asked yet: not its answer
    const auto err = msg.find("error");
    if (err != msg.end() && err->is_object()) {
      auto text = [&](const char* key) {
        const auto v = err->find(key);
        return v != err->end() && v->is_string() ? toQString(v->get<std::string>()) : QString();
      };
      const auto details = err->find("details");
      call.error = std::make_exception_ptr(CoreMethodException(
          text("code"), text("message"), details != err->end() ? std::move(*details) : Json(nullptr)));
    } else {
      const auto result = msg.find("result");
      call.result = result != msg.end() ? std::move(*result) : Json(nullptr);
    }
    settle(call);
    return;
  }
  const auto method = msg.find("method");
  if (method != msg.end() && method->is_string() && method->get_ref<const std::string&>() == "event") {
    const auto args = msg.find("arguments");
    if (args != msg.end()) emit event(*args);
  }
}

// Fails the calls pending now; calls made while their callers resume are not touched.
void CoreClient::failAll(const QString& code, const QString& message) {
  std::vector<std::int64_t> ids;
  ids.reserve(pending_.size());
  for (const auto& entry : pending_) ids.push_back(entry.first);
  for (const std::int64_t id : ids) {
    const auto it = pending_.find(id);
    if (it == pending_.end()) continue;
    it->second->error = std::make_exception_ptr(CoreMethodException(code, message));
    settle(*it->second);
  }
}

void CoreClient::send(Pending& call) {
  call.sent = true;
  untrack(call);
  track(call, call.startedAt + call.limitMs);
  const std::string frame = std::move(call.frame);
  const std::int64_t id = call.id;
  if (ipc_->sendIpcFrame(frame.data(), qsizetype(frame.size()))) return;
  // A failed write may already have failed the call with the broken channel.
  const auto it = pending_.find(id);
  if (it == pending_.end()) return;
  it->second->error = std::make_exception_ptr(
      CoreMethodException(CoreMethodException::transportDisconnected, QStringLiteral("engine not connected")));
  settle(*it->second);
}

void CoreClient::sendWaiting() {
  while (!waiting_.empty() && ipc_->isConnected()) {
    const std::int64_t id = waiting_.front();
    waiting_.pop_front();
    const auto it = pending_.find(id);
    if (it != pending_.end() && !it->second->sent) send(*it->second);
  }
}

void CoreClient::track(Pending& call, std::int64_t deadline) {
  call.deadline = deadline;
  deadlines_.emplace(deadline, call.id);
  armFor(deadline);
}

void CoreClient::untrack(Pending& call) { deadlines_.erase({call.deadline, call.id}); }

void CoreClient::forget(Pending& call) {
  pending_.erase(call.id);
  untrack(call);
  if (!call.sent) std::erase(waiting_, call.id);
}

void CoreClient::settle(Pending& call) {
  forget(call);
  call.settled = true;
  if (call.waiter) std::exchange(call.waiter, nullptr).resume();
}

// The timer stays armed for the earliest deadline ever asked for; a call that
// ends first leaves it to fire and re-arm for the next one. So a run of calls
// with the same limit arms it once, not once per call.
void CoreClient::armFor(std::int64_t deadline) {
  const Clock* now = &clock();
  if (armedAt_ && armedClock_ == now && *armedAt_ <= deadline) return;
  if (timer_ != 0 && armedClock_ == now) clock().cancel(timer_);
  armedAt_ = deadline;
  armedClock_ = now;
  const std::uint64_t arming = ++arming_;
  std::weak_ptr<bool> alive = alive_;
  timer_ = clock().schedule(std::max<std::int64_t>(0, deadline - clock().elapsedMillis()), [this, alive, arming] {
    // A timer left on a clock that was replaced since is not the armed one.
    if (alive.expired() || !*alive.lock() || arming != arming_) return;
    onDeadline();
  });
}

void CoreClient::onDeadline() {
  timer_ = 0;
  armedAt_.reset();
  const std::int64_t now = clock().elapsedMillis();
  std::vector<std::int64_t> due;
  for (const auto& [deadline, id] : deadlines_) {
    if (deadline > now) break;
    due.push_back(id);
  }
  for (const std::int64_t id : due) {
    const auto it = pending_.find(id);
    if (it == pending_.end()) continue;
    Pending& call = *it->second;
    call.error = std::make_exception_ptr(CoreTimeout(call.method, call.currentLimit()));
    settle(call);
  }
  if (!deadlines_.empty()) armFor(deadlines_.begin()->first);
}

QCoro::Task<std::optional<Json>> CoreClient::call(CoreMethod method, Json arguments, std::int64_t limitMs) {
  if (limitMs < 0) limitMs = defaultLimit(method);
  Pending call;
  call.client = this;
  call.alive = alive_;
  call.id = nextId_++;
  call.method = method;
  call.limitMs = limitMs;
  call.startedAt = clock().elapsedMillis();
  try {
    call.frame = callFrame(call.id, method, arguments);
  } catch (const std::exception& e) {  // arguments that cannot be written as JSON
    log(coreFailureLogLevel(e),
        QStringLiteral("[engine] %1 failed: %2").arg(methodName(method), QString::fromUtf8(e.what())));
    throw;
  }
  pending_.emplace(call.id, &call);
  if (ipc_->isConnected() && waiting_.empty()) {
    send(call);
  } else {
    waiting_.push_back(call.id);
    track(call, call.startedAt + call.currentLimit());
    sendWaiting();
  }
  Resume resume{&call};
  co_await resume;

  if (!call.error) co_return std::move(call.result);
  try {
    std::rethrow_exception(call.error);
  } catch (const CoreTimeout& e) {
    log(coreFailureLogLevel(e), QStringLiteral("[engine] %1").arg(QString::fromUtf8(e.what())));
    co_return std::nullopt;
  } catch (const std::exception& e) {
    log(coreFailureLogLevel(e),
        QStringLiteral("[engine] %1 failed: %2").arg(methodName(method), QString::fromUtf8(e.what())));
    throw;
  }
}

}  // namespace qor::engine

#include "engine/core_client.h"

#include <algorithm>
#include <charconv>
#include <coroutine>
#include <string_view>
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
  std::string frame;  // the whole frame while it waits for the engine to connect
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
// The bytes a JSON value dumps to, appended: the values most calls carry (none, a
// flag, a number) written in place, the rest dumped.
void appendJson(std::string& out, const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      out += "null";
      return;
    case Json::value_t::boolean:
      out += value.get<bool>() ? "true" : "false";
      return;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: {
      char digits[24];
      const auto end = value.is_number_unsigned()
                           ? std::to_chars(digits, digits + sizeof digits, value.get<Json::number_unsigned_t>()).ptr
                           : std::to_chars(digits, digits + sizeof digits, value.get<Json::number_integer_t>()).ptr;
      out.append(digits, end);
      return;
    }
    default:
      out += value.dump();
  }
}

// {"id":N,"method":"name","arguments":...} in a data frame, into `out`: the same
// bytes a JSON object of those three members dumps to.
void writeCall(std::string& out, std::int64_t id, CoreMethod method, const Json& arguments) {
  const std::string_view name = enumJsonName(method);
  out.clear();
  openFrame(out, FrameType::data);
  out += R"({"id":)";
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, id).ptr);
  out += R"(,"method":")";
  out += name;
  out += R"(","arguments":)";
  appendJson(out, arguments);
  out += '}';
  sealFrame(out);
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
    Pending* found = find(id->get<std::int64_t>());
    if (!found) return;  // a late answer to a call that timed out
    Pending& call = *found;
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
  ids.reserve(inFlight());
  for (const auto& [id, call] : pending_)
    if (call) ids.push_back(id);
  for (const std::int64_t id : ids) {
    Pending* call = find(id);
    if (!call) continue;
    call->error = std::make_exception_ptr(CoreMethodException(code, message));
    settle(*call);
  }
}

void CoreClient::send(Pending& call, std::string_view frame) {
  call.sent = true;
  track(call, call.startedAt + call.limitMs);
  const std::int64_t id = call.id;
  if (ipc_->sendIpcFrame(frame.data(), qsizetype(frame.size()))) return;
  // A failed write may already have failed the call with the broken channel.
  Pending* failed = find(id);
  if (!failed) return;
  failed->error = std::make_exception_ptr(
      CoreMethodException(CoreMethodException::transportDisconnected, QStringLiteral("engine not connected")));
  settle(*failed);
}

void CoreClient::sendWaiting() {
  while (!waiting_.empty() && ipc_->isConnected()) {
    const std::int64_t id = waiting_.front();
    waiting_.pop_front();
    Pending* call = find(id);
    if (!call || call->sent) continue;
    const std::string frame = std::move(call->frame);
    send(*call, frame);
  }
}

namespace {
// The entry of a call in a table ordered by id, or the table's end.
template <class Table>
auto entryOf(Table& table, std::int64_t id) {
  const auto it = std::lower_bound(table.begin(), table.end(), id,
                                   [](const auto& entry, std::int64_t key) { return entry.first < key; });
  return it != table.end() && it->first == id ? it : table.end();
}
}  // namespace

CoreClient::Pending* CoreClient::find(std::int64_t id) const {
  const auto it = entryOf(pending_, id);
  return it != pending_.end() ? it->second : nullptr;
}

// A call's deadline needs no entry of its own: the timer is armed for it when it
// is the earliest, and what falls due is found among the pending calls.
void CoreClient::track(Pending& call, std::int64_t deadline) {
  call.deadline = deadline;
  armFor(deadline);
}

void CoreClient::forget(Pending& call) {
  if (const auto it = entryOf(pending_, call.id); it != pending_.end() && it->second) {
    it->second = nullptr;
    ++gaps_;
    while (!pending_.empty() && !pending_.back().second) {
      pending_.pop_back();
      --gaps_;
    }
    if (gaps_ > 16 && gaps_ > pending_.size() / 2) {
      std::erase_if(pending_, [](const auto& entry) { return entry.second == nullptr; });
      gaps_ = 0;
    }
  }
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
  // The calls due, earliest first (and in the order they were made at the same deadline).
  std::vector<std::pair<std::int64_t, std::int64_t>> due;
  for (const auto& [id, call] : pending_)
    if (call && call->deadline <= now) due.emplace_back(call->deadline, id);
  std::sort(due.begin(), due.end());
  for (const auto& [deadline, id] : due) {
    Pending* call = find(id);
    if (!call) continue;
    call->error = std::make_exception_ptr(CoreTimeout(call->method, call->currentLimit()));
    settle(*call);
  }
  std::optional<std::int64_t> next;
  for (const auto& [id, call] : pending_)
    if (call && (!next || call->deadline < *next)) next = call->deadline;
  if (next) armFor(*next);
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
  // Written at once when the engine is connected and no call waits before it: then
  // into the kept buffer, else into the call's own until the engine connects.
  const bool now = ipc_->isConnected() && waiting_.empty();
  std::string frame = now ? std::move(frame_) : std::string();
  try {
    writeCall(frame, call.id, method, arguments);
  } catch (const std::exception& e) {  // arguments that cannot be written as JSON
    log(coreFailureLogLevel(e),
        QStringLiteral("[engine] %1 failed: %2").arg(methodName(method), QString::fromUtf8(e.what())));
    throw;
  }
  pending_.emplace_back(call.id, &call);
  if (now) {
    send(call, frame);
    // Its room serves the next call, unless a large frame (a profile checked) made it large.
    if (frame.capacity() <= 64 * 1024) frame_ = std::move(frame);
  } else {
    call.frame = std::move(frame);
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

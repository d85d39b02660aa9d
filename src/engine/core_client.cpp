#include "engine/core_client.h"

#include "engine/engine_log.h"

namespace qor::engine {

CoreClient::CoreClient(IpcServer* ipc, QObject* parent) : QObject(parent), ipc_(ipc) {
  connect(ipc_, &IpcServer::frame, this, &CoreClient::onFrame);
  if (ipc_->isConnected()) connected_.resolve();
}

CoreClient::~CoreClient() {
  // Settle every waiter now, while the queue and the tables still exist.
  *alive_ = false;
  const auto gone = std::make_exception_ptr(
      CoreMethodException(CoreMethodException::transportDisconnected, QStringLiteral("engine channel closed")));
  connected_.reject(gone);
  failAll(CoreMethodException::transportDisconnected, QStringLiteral("engine channel closed"));
}

void CoreClient::onFrame(FrameType type, const QByteArray& payload) {
  switch (type) {
    case FrameType::connected:
      connected_.resolve();
      emit connectionChanged(true);
      break;
    case FrameType::disconnected:
      if (connected_.isSettled()) connected_ = async::Shared<void>{};
      failAll(CoreMethodException::transportDisconnected, QStringLiteral("engine disconnected"));
      emit connectionChanged(false);
      break;
    case FrameType::error:
      failAll(CoreMethodException::transportError, QString::fromUtf8(payload));
      break;
    case FrameType::data: onData(payload); break;
    case FrameType::ready: break;
  }
}

void CoreClient::onData(const QByteArray& payload) {
  Json msg;
  try {
    msg = Json::parse(payload.constBegin(), payload.constEnd());
  } catch (const std::exception& e) {
    log(LogLevel::warning, QStringLiteral("[engine] unreadable message: %1").arg(QString::fromUtf8(e.what())));
    return;
  }
  if (!msg.is_object()) return;
  const auto id = msg.find("id");
  if (id != msg.end() && id->is_number_integer()) {
    const auto it = pending_.find(id->get<std::int64_t>());
    if (it == pending_.end()) return;  // a late answer to a call that timed out
    auto reply = it->second;
    pending_.erase(it);
    const auto err = msg.find("error");
    if (err != msg.end() && err->is_object()) {
      auto text = [&](const char* key) {
        const auto v = err->find(key);
        return v != err->end() && v->is_string() ? toQString(v->get<std::string>()) : QString();
      };
      const auto details = err->find("details");
      reply.reject(std::make_exception_ptr(
          CoreMethodException(text("code"), text("message"), details != err->end() ? *details : Json(nullptr))));
    } else {
      const auto result = msg.find("result");
      reply.resolve(result != msg.end() ? *result : Json(nullptr));
    }
    return;
  }
  const auto method = msg.find("method");
  if (method != msg.end() && method->is_string() && method->get<std::string>() == "event") {
    const auto args = msg.find("arguments");
    if (args != msg.end()) emit event(*args);
  }
}

void CoreClient::failAll(const QString& code, const QString& message) {
  auto pending = std::move(pending_);
  pending_.clear();
  for (auto& [id, reply] : pending) reply.reject(std::make_exception_ptr(CoreMethodException(code, message)));
}

QCoro::Task<void> CoreClient::waitConnected(std::int64_t limitMs, CoreMethod method) {
  if (ipc_->isConnected()) co_return;
  auto waited = co_await async::withTimeout([](async::Shared<void> s) -> QCoro::Task<> { co_await s; }(connected_),
                                            limitMs);
  if (!waited) throw CoreTimeout(method, limitMs);
}

QCoro::Task<std::optional<Json>> CoreClient::call(CoreMethod method, Json arguments, std::int64_t limitMs) {
  if (limitMs < 0) limitMs = defaultLimit(method);
  const std::int64_t id = nextId_++;
  async::Shared<Json> reply;
  pending_.emplace(id, reply);
  auto alive = alive_;

  auto exchange = async::spawn([this, id, method, limitMs, reply, args = std::move(arguments)]() -> QCoro::Task<Json> {
    co_await sendQueue_.run([&]() -> QCoro::Task<> {
      co_await waitConnected(std::min(kConnectLimitMs, limitMs), method);
      if (reply.isSettled()) co_return;  // timed out or failed while queued
      Json msg = {{"id", id}, {"method", methodName(method).toStdString()}, {"arguments", args}};
      const std::string text = msg.dump();
      if (!ipc_->sendIpcMessage(QByteArray::fromStdString(text)))
        throw CoreMethodException(CoreMethodException::transportDisconnected, QStringLiteral("engine not connected"));
    });
    co_return co_await reply;
  });

  std::optional<Json> outcome;
  std::exception_ptr failure;
  try {
    outcome = co_await async::withTimeout(std::move(exchange), limitMs);
  } catch (...) {
    failure = std::current_exception();
  }
  if (*alive) {
    if (auto it = pending_.find(id); it != pending_.end()) {
      auto left = it->second;
      pending_.erase(it);
      // Settles the abandoned exchange so that it does not stay suspended.
      left.reject(std::make_exception_ptr(CoreTimeout(method, limitMs)));
    }
  }
  if (!failure && outcome) co_return std::move(*outcome);
  if (!failure) failure = std::make_exception_ptr(CoreTimeout(method, limitMs));
  try {
    std::rethrow_exception(failure);
  } catch (const CoreTimeout& e) {
    log(coreFailureLogLevel(e), QStringLiteral("[engine] %1").arg(QString::fromUtf8(e.what())));
    co_return std::nullopt;
  } catch (const std::exception& e) {
    log(coreFailureLogLevel(e), QStringLiteral("[engine] %1 failed: %2").arg(methodName(method), QString::fromUtf8(e.what())));
    throw;
  }
}

}  // namespace qor::engine

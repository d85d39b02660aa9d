/*
 * Holds the per-method time limits and the texts of the engine path's exceptions, and picks the
 * log level for a failure by its dynamic type.
 */
#include "engine/core_method.h"

namespace qor {

namespace engine {
std::int64_t defaultLimit(CoreMethod m) {
  switch (m) {
    case CoreMethod::setupConfig:
      return kSetupCallLimitMs;
    case CoreMethod::asyncTestDelay:
      return kDelayCallLimitMs;
    default:
      return kDefaultCallLimitMs;
  }
}

QString methodName(CoreMethod m) {
  // The name comes with its length, so the conversion does not rely on a terminating zero.
  const auto n = enumJsonName(m);
  return QString::fromUtf8(n.data(), qsizetype(n.size()));
}
}  // namespace engine

CoreMethodException::CoreMethodException(QString code, QString message, Json details)
    : std::runtime_error((code + QStringLiteral(": ") + message).toStdString()),
      code_(std::move(code)),
      message_(std::move(message)),
      details_(std::move(details)) {}

CoreTimeout::CoreTimeout(CoreMethod method, std::int64_t limitMs)
    : std::runtime_error(
          (engine::methodName(method) + QStringLiteral(" timeout after %1 ms").arg(limitMs)).toStdString()),
      method_(method) {}

DesktopCoreFailure::DesktopCoreFailure(QString phase, int revision, QString cause)
    : std::runtime_error(
          QStringLiteral("engine %1 failed (revision %2): %3").arg(phase).arg(revision).arg(cause).toStdString()),
      phase_(std::move(phase)),
      revision_(revision),
      cause_(std::move(cause)) {}

LogLevel coreFailureLogLevel(const std::exception& e) {
  // The casts look at the real type behind the reference, so callers can pass whatever
  // std::exception they caught.
  if (dynamic_cast<const CoreTimeout*>(&e)) return LogLevel::debug;
  if (const auto* m = dynamic_cast<const CoreMethodException*>(&e)) {
    if (m->code() == CoreMethodException::transportDisconnected || m->code() == CoreMethodException::transportError)
      return LogLevel::debug;
  }
  return LogLevel::warning;
}

LogLevel coreFailureLogLevel(std::exception_ptr e) {
  try {
    // Rethrowing is the way to reach the object behind an exception_ptr. A null pointer, or
    // something not derived from std::exception, ends at warning.
    if (e) std::rethrow_exception(e);
  } catch (const std::exception& x) {
    return coreFailureLogLevel(x);
  } catch (...) {
  }
  return LogLevel::warning;
}

}  // namespace qor

#pragma once
// The engine's method set, the time limits of its calls and the typed failures of
// the engine path.

#include <cstdint>
#include <exception>
#include <stdexcept>

#include <QString>

#include "base/enum.h"
#include "base/enums.h"
#include "base/record.h"

namespace qor {

enum class CoreMethod {
  initCore,
  setTestUrl,
  getConfig,
  setupConfig,
  updateConfig,
  getProxies,
  changeProxy,
  asyncTestDelay,
  getConnections,
  closeConnection,
  closeConnections,
  resetConnections,
  getTraffic,
  getTotalTraffic,
  startLog,
  stopLog,
  updateGeoData,
  validateConfigBytes,
  crash,
  startListener,
  stopListener,
  resetTraffic
};
QOR_ENUM(CoreMethod, {CoreMethod::initCore, "initCore"}, {CoreMethod::setTestUrl, "setTestUrl"},
         {CoreMethod::getConfig, "getConfig"}, {CoreMethod::setupConfig, "setupConfig"},
         {CoreMethod::updateConfig, "updateConfig"}, {CoreMethod::getProxies, "getProxies"},
         {CoreMethod::changeProxy, "changeProxy"}, {CoreMethod::asyncTestDelay, "asyncTestDelay"},
         {CoreMethod::getConnections, "getConnections"}, {CoreMethod::closeConnection, "closeConnection"},
         {CoreMethod::closeConnections, "closeConnections"}, {CoreMethod::resetConnections, "resetConnections"},
         {CoreMethod::getTraffic, "getTraffic"}, {CoreMethod::getTotalTraffic, "getTotalTraffic"},
         {CoreMethod::startLog, "startLog"}, {CoreMethod::stopLog, "stopLog"},
         {CoreMethod::updateGeoData, "updateGeoData"}, {CoreMethod::validateConfigBytes, "validateConfigBytes"},
         {CoreMethod::crash, "crash"}, {CoreMethod::startListener, "startListener"},
         {CoreMethod::stopListener, "stopListener"}, {CoreMethod::resetTraffic, "resetTraffic"});

namespace engine {
inline constexpr std::int64_t kDefaultCallLimitMs = 180'000;
inline constexpr std::int64_t kSetupCallLimitMs = 45'000;
inline constexpr std::int64_t kDelayCallLimitMs = 6'000;
inline constexpr std::int64_t kConnectLimitMs = 10'000;
// The delay test's own budget inside the engine.
inline constexpr int kDelayTestTimeoutMs = 5'000;

// The limit a call of this method gets when the caller names none.
std::int64_t defaultLimit(CoreMethod m);
QString methodName(CoreMethod m);
}  // namespace engine

// An engine call that failed: the engine's error, or the channel's own
// ("transport_disconnected", "transport_error").
class CoreMethodException : public std::runtime_error {
 public:
  CoreMethodException(QString code, QString message, Json details = nullptr);
  const QString& code() const { return code_; }
  const QString& message() const { return message_; }
  const Json& details() const { return details_; }

  static inline const QString transportDisconnected = QStringLiteral("transport_disconnected");
  static inline const QString transportError = QStringLiteral("transport_error");
  static inline const QString notInitialized = QStringLiteral("not_initialized");

 private:
  QString code_;
  QString message_;
  Json details_;
};

// An engine call that got no answer in time.
class CoreTimeout : public std::runtime_error {
 public:
  CoreTimeout(CoreMethod method, std::int64_t limitMs);
  CoreMethod method() const { return method_; }

 private:
  CoreMethod method_;
};

// A failure of the engine process's lifecycle: the phase that failed (start,
// connect, stop) and the revision of the process it concerned.
class DesktopCoreFailure : public std::runtime_error {
 public:
  DesktopCoreFailure(QString phase, int revision, QString cause);
  const QString& phase() const { return phase_; }
  int revision() const { return revision_; }
  const QString& cause() const { return cause_; }

 private:
  QString phase_;
  int revision_;
  QString cause_;
};

// The level at which a failure of an engine call is logged: an unavailable engine
// (time-out, lost or broken channel) is routine and logged at debug.
LogLevel coreFailureLogLevel(const std::exception& e);
LogLevel coreFailureLogLevel(std::exception_ptr e);

}  // namespace qor

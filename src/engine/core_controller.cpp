#include "engine/core_controller.h"

#include "base/async.h"

namespace qor::engine {

namespace {
bool isNotInitialized(const CoreMethodException& e) {
  return e.code() == CoreMethodException::notInitialized ||
         e.message().compare(QStringLiteral("not initialized"), Qt::CaseInsensitive) == 0;
}
QString textOfResult(const std::optional<Json>& r) {
  return r && r->is_string() ? toQString(r->get<std::string>()) : QString();
}
}  // namespace

QCoro::Task<std::optional<Json>> CoreController::invoke(CoreMethod method, Json arguments, std::int64_t limitMs) {
  bool retry = false;
  try {
    co_return co_await client_->call(method, arguments, limitMs);
  } catch (const CoreMethodException& e) {
    if (method == CoreMethod::initCore || !initArguments_ || !isNotInitialized(e)) throw;
    retry = true;
  }
  if (retry) {
    co_await initCore(initArguments_());
    co_return co_await client_->call(method, arguments, limitMs);
  }
  co_return std::nullopt;
}

QCoro::Task<bool> CoreController::boolCall(CoreMethod method, Json arguments) {
  const auto r = co_await invoke(method, std::move(arguments));
  co_return r && r->is_boolean() && r->get<bool>();
}

QCoro::Task<QString> CoreController::textCall(CoreMethod method, Json arguments, QString onTimeout) {
  const auto r = co_await invoke(method, std::move(arguments));
  co_return r ? textOfResult(r) : onTimeout;
}

QCoro::Task<Json> CoreController::trafficCall(CoreMethod method, bool onlyStatisticsProxy) {
  const auto r = co_await invoke(method, onlyStatisticsProxy);
  if (r && r->is_object()) co_return *r;
  co_return Json{{"up", 0}, {"down", 0}};
}

QCoro::Task<bool> CoreController::initCore(Json initParams) {
  const auto r = co_await client_->call(CoreMethod::initCore, std::move(initParams));
  co_return r && r->is_boolean() && r->get<bool>();
}

QCoro::Task<bool> CoreController::setTestUrl(QString url) { return boolCall(CoreMethod::setTestUrl, toStd(url)); }

QCoro::Task<Json> CoreController::getConfig(QString path) {
  const auto r = co_await invoke(CoreMethod::getConfig, toStd(path));
  co_return r && r->is_object() ? *r : Json::object();
}

QCoro::Task<QString> CoreController::setupConfig(Json setupParams) {
  return textCall(CoreMethod::setupConfig, std::move(setupParams), QStringLiteral("setupConfig timeout"));
}

QCoro::Task<QString> CoreController::updateConfig(Json updateParams) {
  return textCall(CoreMethod::updateConfig, std::move(updateParams));
}

QCoro::Task<Json> CoreController::getProxies() {
  const auto r = co_await invoke(CoreMethod::getProxies);
  if (r && r->is_object()) co_return *r;
  co_return Json{{"proxies", Json::object()}, {"all", Json::array()}};
}

QCoro::Task<bool> CoreController::changeProxy(Json params) { return boolCall(CoreMethod::changeProxy, std::move(params)); }

QCoro::Task<Json> CoreController::getDelay(QString testUrl, QString proxyName) {
  Json args = {{"proxy-name", toStd(proxyName)}, {"timeout", kDelayTestTimeoutMs}, {"test-url", toStd(testUrl)}};
  const auto r = co_await invoke(CoreMethod::asyncTestDelay, std::move(args), kDelayCallLimitMs);
  if (r && r->is_object()) co_return *r;
  co_return Json{{"name", toStd(proxyName)}, {"url", toStd(testUrl)}, {"value", -1}};
}

QCoro::Task<Json> CoreController::getConnections() {
  const auto r = co_await invoke(CoreMethod::getConnections);
  if (r && r->is_object()) {
    const auto list = r->find("connections");
    if (list != r->end() && list->is_array()) co_return *list;
  }
  co_return Json::array();
}

QCoro::Task<bool> CoreController::closeConnection(QString id) { return boolCall(CoreMethod::closeConnection, toStd(id)); }
QCoro::Task<bool> CoreController::closeConnections() { return boolCall(CoreMethod::closeConnections); }
QCoro::Task<bool> CoreController::resetConnections() { return boolCall(CoreMethod::resetConnections); }

QCoro::Task<Json> CoreController::getTraffic(bool only) { return trafficCall(CoreMethod::getTraffic, only); }
QCoro::Task<Json> CoreController::getTotalTraffic(bool only) { return trafficCall(CoreMethod::getTotalTraffic, only); }

void CoreController::startLog() {
  async::spawn([this]() -> QCoro::Task<> {
    try {
      co_await invoke(CoreMethod::startLog);
    } catch (const std::exception&) {  // already logged by the channel
    }
  });
}

void CoreController::stopLog() {
  async::spawn([this]() -> QCoro::Task<> {
    try {
      co_await invoke(CoreMethod::stopLog);
    } catch (const std::exception&) {
    }
  });
}

QCoro::Task<QString> CoreController::updateGeoData(QString geoName) {
  return textCall(CoreMethod::updateGeoData, toStd(geoName));
}

QCoro::Task<QString> CoreController::validateConfigBytes(QByteArray bytes) {
  return textCall(CoreMethod::validateConfigBytes, bytes.toBase64().toStdString(),
                  QStringLiteral("validateConfigBytes timeout"));
}

QCoro::Task<bool> CoreController::crash() { return boolCall(CoreMethod::crash); }

}  // namespace qor::engine

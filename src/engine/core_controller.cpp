/*
 * Turns engine methods into typed coroutines: a wrapper picks the method, the JSON argument and
 * the fallback values, and typedCall sends the call through client_ and reads the answer. When the
 * engine says it is not initialised, asksAgain lets initialiseAndCall run initCore first and then
 * send the same call once more. invoke hands back the raw JSON, and getConnections and the two log
 * switches build on it. Other exceptions of the client reach the awaiting caller, except in the
 * log switches, which nobody awaits.
 */
#include "engine/core_controller.h"

#include "base/async.h"
#include "engine/engine_log.h"

namespace qor::engine {

namespace {
// Either the code or the whole message may say it. The message match ignores case but not extra
// words: "Not Initialized" matches, "core not initialized" does not.
bool isNotInitialized(const CoreMethodException& e) {
  return e.code() == CoreMethodException::notInitialized ||
         e.message().compare(QStringLiteral("not initialized"), Qt::CaseInsensitive) == 0;
}
}  // namespace

std::vector<Group> groupsOf(const ProxiesData& data) {
  std::vector<Group> groups;
  for (const QString& name : data.all) {
    const Json* entry = data.proxies.get(name);
    if (!entry || !entry->is_object()) continue;
    const auto members = entry->find("all");
    if (members == entry->end() || !members->is_array()) continue;
    // data is const, so the entry is copied and the copy's "all" is rewritten from names to full
    // member records. members still points into the original entry, so emptying the copy's list
    // does not disturb the loop.
    Json resolved = *entry;
    Json& all = resolved["all"] = Json::array();
    for (const Json& m : *members) {
      // The trial read only decides whether the member is kept: one bad member would otherwise
      // make the whole group unreadable. With "all" holding "a" and "b" and no entry for "b", the
      // group comes out with "a" alone.
      const Json* member = m.is_string() ? data.proxies.get(toQString(m.get<std::string>())) : nullptr;
      if (member && tryFromJson<Proxy>(*member)) all.push_back(*member);
    }
    if (auto group = tryFromJson<Group>(resolved)) groups.push_back(std::move(*group));
  }
  return groups;
}

void CoreController::logUnreadable(CoreMethod method, const char* why) {
  log(LogLevel::warning,
      QStringLiteral("[engine] unreadable answer to %1: %2").arg(methodName(method), QString::fromUtf8(why)));
}

// initCore is excluded because the retry itself calls initCore through typedCall; without this a
// refused initialisation would start another one, without end.
bool CoreController::asksAgain(CoreMethod method, const CoreMethodException& e) const {
  return method != CoreMethod::initCore && initArguments_ && isNotInitialized(e);
}

QCoro::Task<std::optional<Json>> CoreController::initialiseAndCall(CoreMethod method, Json arguments,
                                                                   std::int64_t limitMs) {
  // The arguments are fetched at the moment of the retry, so they reflect the current settings. An
  // exception from initCore ends the retry here.
  co_await initCore(initArguments_());
  // This goes straight to the client and not through typedCall, so a second "not initialized" is
  // thrown to the caller instead of starting another round.
  co_return co_await client_->call(method, std::move(arguments), limitMs);
}

QCoro::Task<std::optional<Json>> CoreController::invoke(CoreMethod method, Json arguments, std::int64_t limitMs) {
  return typedCall<std::optional<Json>, WholeAnswer>(method, std::move(arguments), std::nullopt, std::nullopt, limitMs);
}

void CoreController::fireAndForget(CoreMethod method) {
  async::spawn([this, method]() -> QCoro::Task<> {
    try {
      // An exception has no awaiting caller to go to, so it has to end inside this coroutine.
      co_await invoke(method);
    } catch (const std::exception&) {  // already logged by the channel
    }
  });
}

QCoro::Task<bool> CoreController::initCore(InitParams params) {
  return typedCall<bool>(CoreMethod::initCore, toJson(params), false);
}

QCoro::Task<bool> CoreController::setTestUrl(QString url) {
  return typedCall<bool>(CoreMethod::setTestUrl, toStd(url), false);
}

QCoro::Task<Json> CoreController::getConfig(QString path) {
  return typedCall<Json, JsonMapResult>(CoreMethod::getConfig, toStd(path), Json::object());
}

QCoro::Task<QString> CoreController::setupConfig(SetupParams params) {
  // The empty text means "loaded": an answer that is not a text is a failed load.
  return typedCall<QString>(CoreMethod::setupConfig, toJson(params), QStringLiteral("setupConfig answer unreadable"),
                            kSetupNoAnswer);
}

QCoro::Task<QString> CoreController::updateConfig(UpdateParams params, QString controllerSecret) {
  Json arguments = toJson(params);
  // The secret is not part of the record; it is added to the finished JSON, and only while the
  // external controller is open.
  if (params.externalController == ExternalControllerStatus::open) arguments["secret"] = toStd(controllerSecret);
  return typedCall<QString>(CoreMethod::updateConfig, std::move(arguments), QString());
}

QCoro::Task<ProxiesData> CoreController::getProxies() {
  return typedCall<ProxiesData>(CoreMethod::getProxies, nullptr, ProxiesData{});
}

QCoro::Task<bool> CoreController::changeProxy(ChangeProxyParams params) {
  return typedCall<bool>(CoreMethod::changeProxy, toJson(params), false);
}

QCoro::Task<Delay> CoreController::getDelay(QString testUrl, QString proxyName) {
  // The engine gives up its own test after 5000 ms and the call after 6000 ms, which leaves 1000
  // ms for the engine's verdict to arrive. The fallback carries the proxy name and URL, so a -1
  // can still be matched to its test.
  const DelayTestParams params{proxyName, kDelayTestTimeoutMs, testUrl};
  return typedCall<Delay>(CoreMethod::asyncTestDelay, toJson(params), Delay{proxyName, testUrl, -1}, std::nullopt,
                          kDelayCallLimitMs);
}

QCoro::Task<std::vector<TrackerInfo>> CoreController::getConnections(std::shared_ptr<const ConnectionsData> previous) {
  // invoke is used because a codec's read takes the answer alone, while readConnections also needs
  // the previous list. previous is held by value in the coroutine, so that list outlives the wait.
  const std::optional<Json> answer = co_await invoke(CoreMethod::getConnections);
  if (!answer) co_return {};
  try {
    co_return readConnections(*answer, previous.get());
  } catch (const JsonReadError& e) {
    logUnreadable(CoreMethod::getConnections, e.what());
  } catch (const nlohmann::json::exception& e) {
    logUnreadable(CoreMethod::getConnections, e.what());
  }
  co_return {};
}

QCoro::Task<bool> CoreController::closeConnection(QString id) {
  return typedCall<bool>(CoreMethod::closeConnection, toStd(id), false);
}
QCoro::Task<bool> CoreController::closeConnections() {
  return typedCall<bool>(CoreMethod::closeConnections, nullptr, false);
}
QCoro::Task<bool> CoreController::resetConnections() {
  return typedCall<bool>(CoreMethod::resetConnections, nullptr, false);
}

QCoro::Task<Traffic> CoreController::getTraffic(bool only) {
  return typedCall<Traffic>(CoreMethod::getTraffic, only, {});
}
QCoro::Task<Traffic> CoreController::getTotalTraffic(bool only) {
  return typedCall<Traffic>(CoreMethod::getTotalTraffic, only, {});
}

void CoreController::startLog() { fireAndForget(CoreMethod::startLog); }
void CoreController::stopLog() { fireAndForget(CoreMethod::stopLog); }

QCoro::Task<QString> CoreController::updateGeoData(QString geoName) {
  // As with the load: only the empty text says done.
  return typedCall<QString>(CoreMethod::updateGeoData, toStd(geoName),
                            QStringLiteral("updateGeoData answer unreadable"), QString());
}

QCoro::Task<QString> CoreController::validateConfigBytes(QByteArray bytes) {
  // Only a text answer can say "valid" (the empty text): anything else is a failed
  // check, never a pass, so a broken profile cannot replace a working one.
  return typedCall<QString>(CoreMethod::validateConfigBytes, bytes.toBase64().toStdString(),
                            QString::fromLatin1(kValidateUnreadable), QStringLiteral("validateConfigBytes timeout"));
}

QCoro::Task<bool> CoreController::crash() { return typedCall<bool>(CoreMethod::crash, nullptr, false); }

QCoro::Task<bool> CoreController::startListener() { return typedCall<bool>(CoreMethod::startListener, nullptr, false); }
QCoro::Task<bool> CoreController::stopListener() { return typedCall<bool>(CoreMethod::stopListener, nullptr, false); }
QCoro::Task<bool> CoreController::resetTraffic() { return typedCall<bool>(CoreMethod::resetTraffic, nullptr, false); }

}  // namespace qor::engine

#pragma once
// The engine's methods as the rest of the application calls them. A call that
// gets no answer in time yields the empty form of its result (false, "", zero
// traffic, an empty list, a delay of -1); engine errors and lost channels throw
// CoreMethodException. An engine that answers "not initialized" is initialised
// with the current initialisation arguments and asked once more.

#include <functional>

#include <QByteArray>
#include <QString>
#include <QCoro/QCoroTask>

#include "base/record.h"
#include "engine/core_client.h"

namespace qor::engine {

class CoreController {
 public:
  explicit CoreController(CoreClient* client) : client_(client) {}

  // Gives the arguments of the engine's initialisation ({"home-dir", "version"}).
  void setInitArguments(std::function<Json()> fn) { initArguments_ = std::move(fn); }

  QCoro::Task<bool> initCore(Json initParams);
  QCoro::Task<bool> setTestUrl(QString url);
  // The profile file read by the engine, as a JSON map; an empty map without an answer.
  QCoro::Task<Json> getConfig(QString path);
  // "" when loaded, else the engine's error text; "setupConfig timeout" without an answer in 45 s.
  QCoro::Task<QString> setupConfig(Json setupParams);
  QCoro::Task<QString> updateConfig(Json updateParams);
  // {"proxies": {...}, "all": [...]}; both empty without an answer.
  QCoro::Task<Json> getProxies();
  QCoro::Task<bool> changeProxy(Json changeProxyParams);
  // A Delay object {"name", "url", "value"}; value -1 when the engine gave no answer.
  QCoro::Task<Json> getDelay(QString testUrl, QString proxyName);
  // The connections as a JSON list; empty when the answer or its "connections" is missing or no list.
  QCoro::Task<Json> getConnections();
  QCoro::Task<bool> closeConnection(QString id);
  QCoro::Task<bool> closeConnections();
  QCoro::Task<bool> resetConnections();
  // {"up", "down"}; zeros without an answer.
  QCoro::Task<Json> getTraffic(bool onlyStatisticsProxy);
  QCoro::Task<Json> getTotalTraffic(bool onlyStatisticsProxy);
  // Not awaited by callers: the calls run on their own.
  void startLog();
  void stopLog();
  QCoro::Task<QString> updateGeoData(QString geoName);
  // "" when valid, else the engine's error text. A check that gets no answer is
  // not a pass: it gives a time-out text.
  QCoro::Task<QString> validateConfigBytes(QByteArray bytes);
  QCoro::Task<bool> crash();

  // One call with the "not initialized" retry; none without an answer.
  QCoro::Task<std::optional<Json>> invoke(CoreMethod method, Json arguments = nullptr, std::int64_t limitMs = -1);

 private:
  QCoro::Task<bool> boolCall(CoreMethod method, Json arguments = nullptr);
  QCoro::Task<QString> textCall(CoreMethod method, Json arguments, QString onTimeout = {});
  QCoro::Task<Json> trafficCall(CoreMethod method, bool onlyStatisticsProxy);

  CoreClient* client_;
  std::function<Json()> initArguments_;
};

}  // namespace qor::engine

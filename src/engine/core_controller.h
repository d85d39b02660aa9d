#pragma once
// The engine's methods as the rest of the application calls them: one typed entry
// point per method, each built on the same call shape (method, argument record,
// result read with the record's own reader). A call that gets no answer in time,
// or whose answer cannot be read, yields the method's empty result (false, "",
// zero traffic, an empty list, a delay of -1); engine errors and lost channels
// throw CoreMethodException. An engine that answers "not initialized" is
// initialised with the current initialisation arguments and asked once more.

#include <functional>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QCoro/QCoroTask>

#include "base/record.h"
#include "engine/core_client.h"
#include "models/core_params.h"
#include "models/runtime.h"

namespace qor::engine {

// The arguments of a delay test.
struct DelayTestParams {
  QOR_RECORD(DelayTestParams)
  QString proxyName;
  int timeout = kDelayTestTimeoutMs;
  QString testUrl;
  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(proxyName, "proxy-name"), QOR_FIELD(timeout, "timeout"),
                      QOR_FIELD(testUrl, "test-url")};
  }
};

// The engine's answer listing the open connections.
struct ConnectionsData {
  QOR_RECORD(ConnectionsData)
  std::vector<TrackerInfo> connections;
  static constexpr auto fields() { return std::tuple{QOR_FIELD(connections, "connections")}; }
};

// The connections of a getConnections answer, read against the answer before when
// given: a connection that did not change shares its texts with its record before, so
// a poll makes, and its successor frees, only what changed.
inline std::vector<TrackerInfo> readConnections(const Json& answer, const ConnectionsData* previous) {
  return fromJson<ConnectionsData>(answer, previous).connections;
}

// A result that must be a JSON map (a profile file read by the engine).
struct JsonMapResult {
  static Json read(const Json& j) {
    if (!j.is_object()) jsonTypeFail(j, "Map<String, dynamic>");
    return j;
  }
};

// The proxy groups of a getProxies answer, in the answer's order: every entry that
// lists members is a group, its members read from their own entries (a member the
// answer does not describe, or cannot be read, is left out). Entries that cannot
// be read as a group are left out.
std::vector<Group> groupsOf(const ProxiesData& data);

class CoreController {
 public:
  // What setupConfig answers when the engine gave no answer in time.
  static inline const QString kSetupNoAnswer = QStringLiteral("setupConfig timeout");

  explicit CoreController(CoreClient* client) : client_(client) {}

  // Gives the arguments of the engine's initialisation.
  void setInitArguments(std::function<InitParams()> fn) { initArguments_ = std::move(fn); }

  QCoro::Task<bool> initCore(InitParams params);
  QCoro::Task<bool> setTestUrl(QString url);
  // The profile file read by the engine, as a JSON map; an empty map without an answer.
  QCoro::Task<Json> getConfig(QString path);
  // "" when loaded, else the engine's error text; "setupConfig timeout" without an
  // answer in 45 s, "setupConfig answer unreadable" for an answer that is not a text.
  QCoro::Task<QString> setupConfig(SetupParams params);
  // The secret goes with an opened external controller.
  QCoro::Task<QString> updateConfig(UpdateParams params, QString controllerSecret = {});
  // Both lists empty without an answer.
  QCoro::Task<ProxiesData> getProxies();
  QCoro::Task<bool> changeProxy(ChangeProxyParams params);
  // The measured delay; value -1 when the engine gave no answer.
  QCoro::Task<Delay> getDelay(QString testUrl, QString proxyName);
  // Empty when the answer or its "connections" is missing or cannot be read. Given the
  // list of the poll before, the answer is read against it (readConnections).
  QCoro::Task<std::vector<TrackerInfo>> getConnections(std::shared_ptr<const ConnectionsData> previous = nullptr);
  QCoro::Task<bool> closeConnection(QString id);
  QCoro::Task<bool> closeConnections();
  QCoro::Task<bool> resetConnections();
  // Zeros without an answer.
  QCoro::Task<Traffic> getTraffic(bool onlyStatisticsProxy);
  QCoro::Task<Traffic> getTotalTraffic(bool onlyStatisticsProxy);
  // Not awaited by callers: the calls run on their own.
  void startLog();
  void stopLog();
  QCoro::Task<QString> updateGeoData(QString geoName);
  // "" when valid, else the engine's error text. A check that gets no answer is
  // not a pass: it gives a time-out text; nor is one whose answer is not a text:
  // it gives kValidateUnreadable.
  static constexpr const char* kValidateUnreadable = "validateConfigBytes answer unreadable";
  QCoro::Task<QString> validateConfigBytes(QByteArray bytes);
  QCoro::Task<bool> crash();
  // Opens the loaded configuration's inbound listeners (the mixed port); false without an answer.
  QCoro::Task<bool> startListener();
  // Closes them and the connections they carry.
  QCoro::Task<bool> stopListener();
  // Zeros the traffic counters behind getTraffic and getTotalTraffic.
  QCoro::Task<bool> resetTraffic();

  // One call with the "not initialized" retry; none without an answer.
  QCoro::Task<std::optional<Json>> invoke(CoreMethod method, Json arguments = nullptr, std::int64_t limitMs = -1);

 private:
  // The whole answer, whatever it holds.
  struct WholeAnswer {
    static std::optional<Json> read(const Json& j) { return j; }
  };

  // The one shape of every method: the argument in its JSON form, the answer read
  // by Codec; `unreadable` for an answer that does not read, `noAnswer` (else
  // `unreadable`) when none came in time. An engine that is not initialised is
  // initialised and asked once more. The call is awaited here, not through a
  // layer of its own: each layer is one more coroutine to start and resume.
  template <class R, class Codec = JsonCodec<R>>
  QCoro::Task<R> typedCall(CoreMethod method, Json arguments, R unreadable, std::optional<R> noAnswer = std::nullopt,
                           std::int64_t limitMs = -1) {
    std::optional<Json> answer;
    bool again = false;
    try {
      answer = co_await client_->call(method, arguments, limitMs);
    } catch (const CoreMethodException& e) {
      if (!asksAgain(method, e)) throw;
      again = true;
    }
    if (again) answer = co_await initialiseAndCall(method, std::move(arguments), limitMs);
    if (!answer) co_return noAnswer ? std::move(*noAnswer) : std::move(unreadable);
    try {
      co_return Codec::read(*answer);
    } catch (const JsonReadError& e) {
      logUnreadable(method, e.what());
    } catch (const nlohmann::json::exception& e) {
      logUnreadable(method, e.what());
    }
    co_return unreadable;
  }
  static void logUnreadable(CoreMethod method, const char* why);
  // Whether a call that failed so is asked again once the engine is initialised.
  bool asksAgain(CoreMethod method, const CoreMethodException& e) const;
  QCoro::Task<std::optional<Json>> initialiseAndCall(CoreMethod method, Json arguments, std::int64_t limitMs);
  void fireAndForget(CoreMethod method);

  CoreClient* client_;
  std::function<InitParams()> initArguments_;
};

}  // namespace qor::engine

#pragma once
// The embedded proxy: when no API host answers directly, the application's own
// panel traffic can go through the engine, loaded with the remote configuration's
// fall-back proxies on the fixed port 7892.

#include <functional>
#include <memory>
#include <optional>

#include <QString>
#include <QUrl>
#include <QCoro/QCoroTask>

#include "base/async.h"
#include "base/record.h"
#include "models/core_params.h"
#include "panel/http_overrides.h"

namespace qor::engine {

class CoreController;

// What the embedded proxy asks of the engine.
class EmbeddedEngine {
 public:
  virtual ~EmbeddedEngine() = default;
  // Whether the engine process runs now.
  virtual bool isRunning() const = 0;
  virtual QCoro::Task<bool> ensureRunning() = 0;
  // Lets the loaded configuration's mixed port accept connections.
  virtual QCoro::Task<bool> startListener() = 0;
  // Loads the YAML; "" when loaded, else the engine's error text.
  virtual QCoro::Task<QString> load(QString yaml, SetupParams params) = 0;
  virtual QCoro::Task<bool> changeProxy(ChangeProxyParams params) = 0;
  // Milliseconds, or 0 or less when the test failed.
  virtual QCoro::Task<int> delay(QString testUrl, QString proxyName) = 0;
  // Hands the engine back to the user, who is not connected: the listener closed
  // and the user's profile loaded again (nothing is loaded when there is none).
  virtual QCoro::Task<> restoreUser() = 0;
  // Stops the engine process.
  virtual QCoro::Task<> stop() = 0;
};

// The running engine: config.yaml written encrypted, then the controller's calls.
class ControllerEmbeddedEngine final : public EmbeddedEngine {
 public:
  struct Hooks {
    std::function<bool()> isRunning;
    std::function<QCoro::Task<bool>()> ensureRunning;
    // Applies the user's current profile; does nothing without one.
    std::function<QCoro::Task<>()> applyUserProfile;
    std::function<QCoro::Task<>()> stop;
  };
  ControllerEmbeddedEngine(CoreController& controller, Hooks hooks);
  bool isRunning() const override { return hooks_.isRunning(); }
  QCoro::Task<bool> ensureRunning() override { co_return co_await hooks_.ensureRunning(); }
  QCoro::Task<bool> startListener() override;
  QCoro::Task<QString> load(QString yaml, SetupParams params) override;
  QCoro::Task<bool> changeProxy(ChangeProxyParams params) override;
  QCoro::Task<int> delay(QString testUrl, QString proxyName) override;
  QCoro::Task<> restoreUser() override;
  QCoro::Task<> stop() override { co_await hooks_.stop(); }

 private:
  CoreController& controller_;
  Hooks hooks_;
};

// The engine is lent to the embedded proxy only while it does not carry the user's
// traffic. While the user is connected the engine already takes the panel traffic
// through the user's own mixed port, node and rules (findProxy), so the proxy does
// not start then. When it did load its own configuration, turning it off gives the
// engine back: the user's profile loaded again, or an engine it started stopped.
// A user's configuration loaded meanwhile (a connect, a re-applied profile) ends it
// at once, since its configuration is gone from the engine.
class EngineEmbeddedProxy final : public panel::EmbeddedProxyService {
 public:
  static constexpr int kPort = 7892;
  static inline const QString kGlobal = QStringLiteral("GLOBAL");

  // port: the fall-back configuration's mixed port (another one only in tests).
  explicit EngineEmbeddedProxy(EmbeddedEngine& engine, int port = kPort) : engine_(engine), port_(port) {}
  ~EngineEmbeddedProxy() override { *alive_ = false; }

  QString findProxy(const QUrl& url) override;
  QCoro::Task<bool> enableFromRemoteConfig(QString testUrl, const RemoteConfig* config) override;
  void disable() override;
  bool isEnabled() const { return enabled_; }
  // The user's configuration was loaded into the engine (by the profile setup).
  void userConfigurationLoaded();
  // Completes when every start and hand-back asked for so far has ended.
  QCoro::Task<> settled();

  // The engine configuration that runs the fall-back proxies behind GLOBAL.
  static Json embeddedConfig(const std::vector<Json>& proxies, int port = kPort);

 private:
  // What the engine was before the fall-back configuration replaced it.
  struct Lent {
    bool startedHere = false;
  };
  enum class Outcome { on, failed, overtaken };
  // proxies: none when no document could be had.
  QCoro::Task<bool> enableWith(QString testUrl, std::optional<std::vector<Json>> proxies, int epoch);
  QCoro::Task<Outcome> attempt(QString testUrl, std::vector<Json> proxies, int epoch);
  QCoro::Task<> giveBack(Lent lent);
  EmbeddedEngine& engine_;
  int port_;
  bool enabled_ = false;
  std::optional<Lent> lent_;
  // Raised by every turn-off and every load of the user's configuration: a start
  // asked for before it does not turn on.
  int epoch_ = 0;
  bool givingBack_ = false;
  std::shared_ptr<async::SerialScheduler> serial_ = std::make_shared<async::SerialScheduler>();
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qor::engine

#pragma once
// The embedded proxy: when no API host answers directly, the application's own
// panel traffic can go through the engine, loaded with the remote configuration's
// fall-back proxies on the fixed port 7892.

#include <functional>
#include <optional>

#include <QString>
#include <QUrl>
#include <QCoro/QCoroTask>

#include "base/record.h"
#include "models/core_params.h"
#include "panel/http_overrides.h"

namespace qor::engine {

class CoreController;

// What the embedded proxy asks of the engine.
class EmbeddedEngine {
 public:
  virtual ~EmbeddedEngine() = default;
  virtual QCoro::Task<bool> ensureRunning() = 0;
  // Loads the YAML; "" when loaded, else the engine's error text.
  virtual QCoro::Task<QString> load(QString yaml, SetupParams params) = 0;
  virtual QCoro::Task<bool> changeProxy(ChangeProxyParams params) = 0;
  // Milliseconds, or 0 or less when the test failed.
  virtual QCoro::Task<int> delay(QString testUrl, QString proxyName) = 0;
};

// The running engine: config.yaml written encrypted, then the controller's calls.
class ControllerEmbeddedEngine final : public EmbeddedEngine {
 public:
  ControllerEmbeddedEngine(CoreController& controller, std::function<QCoro::Task<bool>()> ensureRunning);
  QCoro::Task<bool> ensureRunning() override { co_return co_await ensureRunning_(); }
  QCoro::Task<QString> load(QString yaml, SetupParams params) override;
  QCoro::Task<bool> changeProxy(ChangeProxyParams params) override;
  QCoro::Task<int> delay(QString testUrl, QString proxyName) override;

 private:
  CoreController& controller_;
  std::function<QCoro::Task<bool>()> ensureRunning_;
};

class EngineEmbeddedProxy final : public panel::EmbeddedProxyService {
 public:
  static constexpr int kPort = 7892;
  static inline const QString kGlobal = QStringLiteral("GLOBAL");

  explicit EngineEmbeddedProxy(EmbeddedEngine& engine) : engine_(engine) {}

  QString findProxy(const QUrl& url) override;
  QCoro::Task<bool> enableFromRemoteConfig(QString testUrl, const RemoteConfig* config) override;
  void disable() override { enabled_ = false; }
  bool isEnabled() const { return enabled_; }

  // The engine configuration that runs the fall-back proxies behind GLOBAL.
  static Json embeddedConfig(const std::vector<Json>& proxies);

 private:
  QCoro::Task<bool> enableWith(QString testUrl, std::vector<Json> proxies);
  EmbeddedEngine& engine_;
  bool enabled_ = false;
};

}  // namespace qor::engine

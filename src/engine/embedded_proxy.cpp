#include "engine/embedded_proxy.h"

#include <set>

#include "common/print.h"
#include "engine/config/config_setup.h"
#include "engine/config/profile_builder.h"
#include "engine/core_controller.h"
#include "models/defaults.h"
#include "models/panel/remote_config.h"
#include "panel/config_service.h"
#include "panel/panel_cells.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/settings_cells.h"
#include "storage/config_encrypt.h"

namespace qor::engine {

namespace {
template <class D>
auto cellValue(const D& def) -> typename D::value_type {
  state::Container* c = state::Container::global();
  return c ? c->read(def) : def.initial();
}

void warn(const QString& text) { CommonPrint::log(QStringLiteral("embedded proxy: ") + text, LogLevel::warning); }
}  // namespace

ControllerEmbeddedEngine::ControllerEmbeddedEngine(CoreController& controller, std::function<QCoro::Task<bool>()> ensureRunning)
    : controller_(controller), ensureRunning_(std::move(ensureRunning)) {}

QCoro::Task<QString> ControllerEmbeddedEngine::load(QString yaml, SetupParams params) {
  try {
    writeEncryptedConfigFile(ConfigSetup::configPath(), yaml);
  } catch (const std::exception& e) {
    co_return QString::fromUtf8(e.what());
  }
  co_return co_await controller_.setupConfig(std::move(params));
}

QCoro::Task<bool> ControllerEmbeddedEngine::changeProxy(ChangeProxyParams params) {
  co_return co_await controller_.changeProxy(std::move(params));
}

QCoro::Task<int> ControllerEmbeddedEngine::delay(QString testUrl, QString proxyName) {
  const Delay d = co_await controller_.getDelay(testUrl, proxyName);
  co_return d.value.value_or(-1);
}

QString EngineEmbeddedProxy::findProxy(const QUrl& url) {
  if (url.host() == QLatin1String("127.0.0.1")) return QStringLiteral("DIRECT");
  if (enabled_) return QStringLiteral("PROXY localhost:%1").arg(kPort);
  if (cellValue(state::initProvider) && cellValue(state::isStartProvider) && !cellValue(state::suspendProvider))
    return QStringLiteral("PROXY localhost:%1").arg(cellValue(state::patchClashConfigProvider).mixedPort);
  return QStringLiteral("DIRECT");
}

Json EngineEmbeddedProxy::embeddedConfig(const std::vector<Json>& proxies) {
  Json list = Json::array();
  Json names = Json::array();
  // The engine refuses a whole configuration over one repeated name: the first
  // proxy of a name is kept, later ones are dropped.
  std::set<std::string> seen;
  for (const auto& p : proxies)
    if (p.is_object() && p.contains("name") && p["name"].is_string() && !p["name"].get<std::string>().empty() &&
        seen.insert(p["name"].get<std::string>()).second) {
      list.push_back(p);
      names.push_back(p["name"]);
    }
  return {{"mixed-port", kPort},
          {"mode", "global"},
          {"allow-lan", false},
          {"log-level", "warning"},
          {"proxies", list},
          {"proxy-groups", Json::array({{{"name", toStd(kGlobal)}, {"type", "select"}, {"proxies", names}}})},
          {"rules", Json::array({"MATCH," + toStd(kGlobal)})}};
}

QCoro::Task<bool> EngineEmbeddedProxy::enableFromRemoteConfig(QString testUrl, const RemoteConfig* config) {
  std::vector<Json> proxies;
  if (config) {
    proxies = config->proxies;
  } else if (auto current = panel::ConfigService::instance().currentConfig()) {
    proxies = current->proxies;
  } else {
    panel::ConfigPtr fetched;
    try {
      fetched = co_await panel::ConfigService::instance().fetchConfig();
    } catch (const std::exception& e) {
      warn(QStringLiteral("remote configuration unavailable: %1").arg(QString::fromUtf8(e.what())));
    }
    if (!fetched) {
      enabled_ = false;
      co_return false;
    }
    proxies = fetched->proxies;
  }
  const bool on = co_await enableWith(testUrl, std::move(proxies));
  enabled_ = on;
  co_return on;
}

QCoro::Task<bool> EngineEmbeddedProxy::enableWith(QString testUrl, std::vector<Json> proxies) {
  try {
    const Json doc = embeddedConfig(proxies);
    if (doc["proxies"].empty()) {
      warn(QStringLiteral("no fall-back proxies"));
      co_return false;
    }
    if (!co_await engine_.ensureRunning()) {
      warn(QStringLiteral("engine not running"));
      co_return false;
    }
    const QString first = toQString(doc["proxies"][0]["name"].get<std::string>());
    OrderedMap<QString> selected;
    selected.insert(kGlobal, first);
    const QString url = testUrl.trimmed().isEmpty() ? ModelDefaults::testUrl() : testUrl.trimmed();
    SetupParams params{selected, url};
    const QString loaded = co_await engine_.load(toYaml(doc), std::move(params));
    if (!loaded.isEmpty()) {
      warn(QStringLiteral("engine refused the configuration: ") + loaded);
      co_return false;
    }
    for (const auto& p : doc["proxies"]) {
      const QString name = toQString(p["name"].get<std::string>());
      // One proxy whose test or switch fails must not keep the others from being tried.
      try {
        const int ms = co_await engine_.delay(url, name);
        if (ms <= 0) continue;
        ChangeProxyParams change{kGlobal, name};
        if (!co_await engine_.changeProxy(std::move(change))) continue;
      } catch (const std::exception& e) {
        warn(QStringLiteral("fall-back proxy %1 failed: %2").arg(name, QString::fromUtf8(e.what())));
        continue;
      }
      CommonPrint::log(QStringLiteral("embedded proxy on"));
      co_return true;
    }
    warn(QStringLiteral("no fall-back proxy answered"));
  } catch (const std::exception& e) {
    warn(QString::fromUtf8(e.what()));
  }
  co_return false;
}

}  // namespace qor::engine

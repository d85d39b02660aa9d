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

ControllerEmbeddedEngine::ControllerEmbeddedEngine(CoreController& controller, Hooks hooks)
    : controller_(controller), hooks_(std::move(hooks)) {}

QCoro::Task<bool> ControllerEmbeddedEngine::startListener() { co_return co_await controller_.startListener(); }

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

QCoro::Task<> ControllerEmbeddedEngine::restoreUser() {
  // Closed first: the user is not connected, so the user's port must not open
  // when the profile loads.
  co_await controller_.stopListener();
  co_await hooks_.applyUserProfile();
}

QString EngineEmbeddedProxy::findProxy(const QUrl& url) {
  if (url.host() == QLatin1String("127.0.0.1")) return QStringLiteral("DIRECT");
  if (enabled_) return QStringLiteral("PROXY localhost:%1").arg(port_);
  if (cellValue(state::initProvider) && cellValue(state::isStartProvider) && !cellValue(state::suspendProvider))
    return QStringLiteral("PROXY localhost:%1").arg(cellValue(state::patchClashConfigProvider).mixedPort);
  return QStringLiteral("DIRECT");
}

Json EngineEmbeddedProxy::embeddedConfig(const std::vector<Json>& proxies, int port) {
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
  return {{"mixed-port", port},
          {"mode", "global"},
          {"allow-lan", false},
          {"log-level", "warning"},
          {"proxies", list},
          {"proxy-groups", Json::array({{{"name", toStd(kGlobal)}, {"type", "select"}, {"proxies", names}}})},
          {"rules", Json::array({"MATCH," + toStd(kGlobal)})}};
}

QCoro::Task<bool> EngineEmbeddedProxy::enableFromRemoteConfig(QString testUrl, const RemoteConfig* config) {
  // A turn-off or a user's configuration that comes after this ask overtakes it.
  const int epoch = epoch_;
  auto alive = alive_;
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
    if (!*alive) co_return false;
    if (!fetched) {
      auto serial = serial_;
      auto failed = [this, alive, epoch]() -> QCoro::Task<bool> {
        if (!*alive) co_return false;
        co_return co_await enableWith(QString(), std::nullopt, epoch);
      };
      const bool on = co_await serial->run(failed);
      co_return on;
    }
    proxies = fetched->proxies;
  }
  // One start or hand-back at a time: each of them replaces the engine's configuration.
  // The queue outlives this object, and a step that runs after it went does nothing.
  auto serial = serial_;
  auto step = [this, alive, testUrl, proxies, epoch]() -> QCoro::Task<bool> {
    if (!*alive) co_return false;
    co_return co_await enableWith(testUrl, proxies, epoch);
  };
  const bool on = co_await serial->run(step);
  co_return on;
}

void EngineEmbeddedProxy::disable() {
  ++epoch_;
  enabled_ = false;
  if (!lent_) return;
  const Lent lent = *lent_;
  lent_.reset();
  async::spawn([this, alive = alive_, serial = serial_, lent]() -> QCoro::Task<> {
    auto step = [this, alive, lent]() -> QCoro::Task<> {
      if (*alive) co_await giveBack(lent);
    };
    co_await serial->run(step);
  });
}

void EngineEmbeddedProxy::userConfigurationLoaded() {
  if (givingBack_) return;
  ++epoch_;
  if (enabled_) CommonPrint::log(QStringLiteral("embedded proxy off: the user's configuration was loaded"));
  enabled_ = false;
  lent_.reset();
}

QCoro::Task<> EngineEmbeddedProxy::settled() {
  auto serial = serial_;
  auto step = []() -> QCoro::Task<> { co_return; };
  co_await serial->run(step);
}

QCoro::Task<> EngineEmbeddedProxy::giveBack(Lent lent) {
  // A user who connected meanwhile has the profile loaded by that connect.
  if (cellValue(state::isStartProvider)) co_return;
  auto alive = alive_;
  givingBack_ = true;
  try {
    // An engine started only for the fall-back proxies goes again, unless the
    // application has attached to it since.
    if (lent.startedHere && !cellValue(state::initProvider)) {
      co_await engine_.stop();
    } else {
      co_await engine_.restoreUser();
    }
  } catch (const std::exception& e) {
    warn(QStringLiteral("handing the engine back failed: ") + QString::fromUtf8(e.what()));
  }
  if (*alive) givingBack_ = false;
  CommonPrint::log(QStringLiteral("embedded proxy: engine handed back"));
}

QCoro::Task<bool> EngineEmbeddedProxy::enableWith(QString testUrl, std::optional<std::vector<Json>> proxies,
                                                  int epoch) {
  auto alive = alive_;
  Outcome outcome = epoch == epoch_ ? Outcome::failed : Outcome::overtaken;
  if (proxies) outcome = co_await attempt(std::move(testUrl), std::move(*proxies), epoch);
  if (!*alive || outcome == Outcome::overtaken) co_return false;
  if (outcome == Outcome::on) {
    enabled_ = true;
    CommonPrint::log(QStringLiteral("embedded proxy on"));
    co_return true;
  }
  // A failed start leaves it off, and the engine is not kept from the user.
  enabled_ = false;
  if (lent_) {
    const Lent lent = *lent_;
    lent_.reset();
    co_await giveBack(lent);
  }
  co_return false;
}

QCoro::Task<EngineEmbeddedProxy::Outcome> EngineEmbeddedProxy::attempt(QString testUrl, std::vector<Json> proxies,
                                                                       int epoch) {
  auto alive = alive_;
  const auto overtaken = [&] { return !*alive || epoch != epoch_; };
  if (overtaken()) co_return Outcome::overtaken;
  try {
    if (cellValue(state::isStartProvider)) {
      // The engine carries the user's traffic, panel requests included: its
      // configuration is not replaced.
      CommonPrint::log(QStringLiteral("embedded proxy not started: the user's connection is on"));
      co_return Outcome::failed;
    }
    const Json doc = embeddedConfig(proxies, port_);
    if (doc["proxies"].empty()) {
      warn(QStringLiteral("no fall-back proxies"));
      co_return Outcome::failed;
    }
    const bool wasRunning = engine_.isRunning();
    const bool running = co_await engine_.ensureRunning();
    if (overtaken()) co_return Outcome::overtaken;
    if (!running) {
      warn(QStringLiteral("engine not running"));
      co_return Outcome::failed;
    }
    if (!lent_) lent_ = Lent{!wasRunning};
    const QString first = toQString(doc["proxies"][0]["name"].get<std::string>());
    OrderedMap<QString> selected;
    selected.insert(kGlobal, first);
    const QString url = testUrl.trimmed().isEmpty() ? ModelDefaults::testUrl() : testUrl.trimmed();
    SetupParams params{selected, url};
    const QString loaded = co_await engine_.load(toYaml(doc), std::move(params));
    if (overtaken()) co_return Outcome::overtaken;
    if (!loaded.isEmpty()) {
      warn(QStringLiteral("engine refused the configuration: ") + loaded);
      co_return Outcome::failed;
    }
    // After the load, as a connect does: the port that opens is the fall-back one.
    const bool listening = co_await engine_.startListener();
    if (overtaken()) co_return Outcome::overtaken;
    if (!listening) {
      warn(QStringLiteral("engine listener did not start"));
      co_return Outcome::failed;
    }
    for (const auto& p : doc["proxies"]) {
      const QString name = toQString(p["name"].get<std::string>());
      // One proxy whose test or switch fails must not keep the others from being tried.
      try {
        const int ms = co_await engine_.delay(url, name);
        if (overtaken()) co_return Outcome::overtaken;
        if (ms <= 0) continue;
        ChangeProxyParams change{kGlobal, name};
        const bool switched = co_await engine_.changeProxy(std::move(change));
        if (overtaken()) co_return Outcome::overtaken;
        if (!switched) continue;
      } catch (const std::exception& e) {
        if (overtaken()) co_return Outcome::overtaken;
        warn(QStringLiteral("fall-back proxy %1 failed: %2").arg(name, QString::fromUtf8(e.what())));
        continue;
      }
      co_return Outcome::on;
    }
    warn(QStringLiteral("no fall-back proxy answered"));
  } catch (const std::exception& e) {
    if (overtaken()) co_return Outcome::overtaken;
    warn(QString::fromUtf8(e.what()));
  }
  co_return Outcome::failed;
}

}  // namespace qor::engine

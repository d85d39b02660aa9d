#include "engine/config/config_setup.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>

#include "common/app_path.h"
#include "common/file_ext.h"
#include "common/print.h"
#include "engine/config/landing_proxy.h"
#include "engine/config/override_script.h"
#include "engine/config/profile_builder.h"
#include "engine/core_controller.h"
#include "l10n/app_localizations.h"
#include "models/core_params.h"
#include "models/setup_state.h"
#include "storage/config_encrypt.h"
#include "storage/secure_preferences.h"

namespace qor::engine {

QCoro::Task<Json> ControllerConfigEngine::getConfig(QString path) { co_return co_await controller_.getConfig(path); }
QCoro::Task<QString> ControllerConfigEngine::setupConfig(SetupParams params) {
  co_return co_await controller_.setupConfig(std::move(params));
}

ConfigSetup::ConfigSetup(ConfigEngine& engine, LandingSource landing)
    : engine_(engine), landing_(std::move(landing)), watchdogMs_(kScriptWatchdogMs) {
  if (!landing_)
    landing_ = []() -> QCoro::Task<std::optional<QString>> {
      co_return co_await SecurePreferences::instance().getString(kLandingProxyKey);
    };
}

QString ConfigSetup::configPath() { return AppPath::home() + QStringLiteral("/config.yaml"); }

QString ConfigSetup::controllerSecret() {
  static const QString secret = [] {
    QByteArray bytes(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toHex());
  }();
  return secret;
}

QCoro::Task<Json> ConfigSetup::readProfile(QString path) {
  std::optional<QString> refusal;
  try {
    co_return co_await engine_.getConfig(path);
  } catch (const CoreMethodException& e) {
    // An engine that could not be reached or is not ready says nothing of the file.
    if (e.code() == CoreMethodException::transportDisconnected || e.code() == CoreMethodException::transportError ||
        e.code() == CoreMethodException::notInitialized || !QFileInfo::exists(path))
      throw;
    refusal = QString::fromUtf8(e.what());
  }
  // The engine cannot read the file: it is kept as it is, out of the way, so that
  // the next download or import writes a new one, and the user hears of it.
  const auto kept = keepDamagedFileAside(path);
  CommonPrint::log(QStringLiteral("profile file unreadable (%1), kept at %2")
                       .arg(*refusal, kept.value_or(QStringLiteral("its place"))),
                   LogLevel::warning);
  throw SetupError(AppLocalizations::current().profileParseErrorDesc().toStdString());
}

QCoro::Task<Json> ConfigSetup::generate(ProfileSetupInput input, SetupReport* report) {
  const QString profilePath = AppPath::getProfilePath(QString::number(input.profile.id));
  Json raw = co_await readProfile(profilePath);
  if (!raw.is_object()) raw = Json::object();

  if (input.profile.overwriteType == OverwriteType::script && input.scriptText && !input.scriptText->isEmpty()) {
    try {
      Json scripted = runOverrideScript(*input.scriptText, raw, watchdogMs_);
      raw = std::move(scripted);
    } catch (const ScriptError& e) {
      throw SetupError(e.what());
    }
  }

  try {
    const std::optional<QString> landingText = co_await landing_();
    const LandingProxyStore store = readLandingStore(landingText);
    if (const auto item = store.active()) injectLandingProxy(raw, *item);
  } catch (const std::exception& e) {
    // The stored text holds passwords: only the error is logged.
    CommonPrint::log(QStringLiteral("landing proxy inject error: %1").arg(QString::fromUtf8(e.what())),
                     LogLevel::warning);
  }

  MakeRealProfileState state;
  state.profilesPath = AppPath::profilesPath();
  state.profileId = input.profile.id;
  // raw is not read again: its values move rather than being copied.
  for (auto it = raw.begin(); it != raw.end(); ++it) state.rawConfig.insert(toQString(it.key()), std::move(it.value()));
  state.realPatchConfig = input.patch;
  state.realPatchConfig.tun = input.patch.tun.getRealTun(input.network.routeMode);
  state.overrideDns = input.overrideDns;
  state.appendSystemDns = input.network.appendSystemDns;
  state.defaultUA = input.defaultUA;
  const OverwriteType type = input.profile.overwriteType;
  if (type == OverwriteType::custom) {
    state.proxyGroups = std::move(input.customGroups);
    state.rules = std::move(input.customRules);
  } else if (type == OverwriteType::standard) {
    state.addedRules = std::move(input.addedRules);
  }
  // The worker gets its input through a shared pointer: the coroutine frame keeps
  // no second copy that could outlive or race it. The worker is its only reader, so
  // the profile's document moves out of it into the generated one.
  auto shared = std::make_shared<MakeRealProfileState>(std::move(state));
  const QString secret = controllerSecret();
  auto leftOut = std::make_shared<std::vector<LeftOutRule>>();
  QFuture<Json> future = QtConcurrent::run(
      [shared, type, secret, leftOut] { return makeRealProfile(std::move(*shared), type, secret, leftOut.get()); });
  Json doc = co_await future;
  for (const auto& r : *leftOut) {
    CommonPrint::log(QStringLiteral("rule left out, unknown target %1: %2").arg(r.target, r.line), LogLevel::warning);
    // Which rule, and why: its target is no policy of this configuration.
    const QString why = r.subRule ? l10n().invalidSubRule(r.target) : l10n().invalidPolicy(r.target);
    if (report) report->notices.push_back(r.line + QStringLiteral(": ") + why);
  }
  co_return doc;
}

QCoro::Task<SetupReport> ConfigSetup::apply(ProfileSetupInput input) {
  const OrderedMap<QString> selected = input.profile.selectedMap;
  const QString testUrl = input.testUrl;
  SetupReport report;
  Json generated = co_await generate(std::move(input), &report);
  // Handed to the worker whole, not copied: a large profile is megabytes of JSON.
  auto doc = std::make_shared<const Json>(std::move(generated));
  QFuture<QByteArray> encoded = QtConcurrent::run([doc] { return toYamlUtf8(*doc); });
  const QByteArray yaml = co_await encoded;
  const QString path = configPath();
  QFuture<QString> written = QtConcurrent::run([path, yaml]() -> QString {
    try {
      writeEncryptedConfigFile(path, yaml);
      return {};
    } catch (const std::exception& e) {
      return QString::fromUtf8(e.what());
    }
  });
  const QString writeError = co_await written;
  if (!writeError.isEmpty()) {
    // The engine would load an old file or none: the user reads why, the log keeps
    // the system's own reason.
    CommonPrint::log(QStringLiteral("engine configuration not written: ") + writeError, LogLevel::warning);
    throw SetupError(AppLocalizations::current().engineConfigWriteFailed().toStdString());
  }
  SetupParams params{selected, testUrl};
  const QString answer = co_await engine_.setupConfig(std::move(params));
  if (answer == CoreController::kSetupNoAnswer)
    throw SetupError(AppLocalizations::current().engineSetupTimedOut().toStdString(), FailureKind::timeout);
  if (!answer.isEmpty()) throw SetupError(answer.toStdString());
  co_return report;
}

}  // namespace qor::engine

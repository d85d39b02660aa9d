#pragma once
// Applying a profile to the engine: the engine reads the profile file, the
// override script and the landing proxy have their say, the configuration is
// generated and encoded on a background worker, written encrypted to
// `config.yaml`, and the engine is asked to load it with the profile's selections
// and the test URL.

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include <QString>
#include <QCoro/QCoroTask>

#include "base/failure.h"
#include "base/record.h"
#include "models/clash_config.h"
#include "models/config.h"
#include "models/core_params.h"
#include "models/profile.h"
#include "models/proxy_group.h"
#include "models/rule.h"

namespace qor::engine {

// The two engine calls a setup makes.
class ConfigEngine {
 public:
  virtual ~ConfigEngine() = default;
  // The profile file as a JSON map.
  virtual QCoro::Task<Json> getConfig(QString path) = 0;
  // "" when loaded, else the engine's error text.
  virtual QCoro::Task<QString> setupConfig(SetupParams params) = 0;
};

class CoreController;
// The running engine through its controller.
class ControllerConfigEngine final : public ConfigEngine {
 public:
  explicit ControllerConfigEngine(CoreController& controller) : controller_(controller) {}
  QCoro::Task<Json> getConfig(QString path) override;
  QCoro::Task<QString> setupConfig(SetupParams params) override;

 private:
  CoreController& controller_;
};

// Everything one setup reads, taken from the settings and the database by the caller.
struct ProfileSetupInput {
  Profile profile;
  ClashConfig patch;
  NetworkProps network;
  bool overrideDns = false;
  // Filled by overwrite type: added rules for standard, groups and rules for custom,
  // the script's text for script.
  std::vector<Rule> addedRules;
  std::vector<ProxyGroup> customGroups;
  std::vector<Rule> customRules;
  std::optional<QString> scriptText;
  QString testUrl;
  QString defaultUA;
};

// What a setup that succeeded has to tell the user: one text per added or custom
// rule that was left out, naming the rule and why.
struct SetupReport {
  std::vector<QString> notices;
};

// A setup that failed, with the text the user reads; a time-out when the engine
// did not answer in time.
class SetupError : public Failure {
 public:
  explicit SetupError(const std::string& text, FailureKind kind = FailureKind::other)
      : Failure(kind, QString::fromStdString(text)) {}
};

class ConfigSetup {
 public:
  // Gives the stored landing-proxy text (the encrypted preference by default).
  using LandingSource = std::function<QCoro::Task<std::optional<QString>>()>;

  explicit ConfigSetup(ConfigEngine& engine, LandingSource landing = {});

  // home/config.yaml
  static QString configPath();
  // The external controller's secret for this run: random, made once.
  static QString controllerSecret();

  // The generated document, before it is written (the steps up to encoding); the
  // notices of what it left out go to report when one is given.
  QCoro::Task<Json> generate(ProfileSetupInput input, SetupReport* report = nullptr);
  // The whole setup. Throws SetupError with the engine's text, a script's error, a
  // write failure, or the profile parse message for a profile file the engine
  // cannot read (that file is kept aside).
  QCoro::Task<SetupReport> apply(ProfileSetupInput input);

  void setScriptWatchdogMs(int ms) { watchdogMs_ = ms; }

 private:
  // The profile file as the engine reads it. A file the engine refuses is kept
  // aside and a SetupError with the profile parse message is thrown.
  QCoro::Task<Json> readProfile(QString path);

  ConfigEngine& engine_;
  LandingSource landing_;
  int watchdogMs_;
};

}  // namespace qor::engine

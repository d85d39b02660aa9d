#include "account/login_form.h"

#include "account/auth_rules.h"
#include "account/login_completion.h"
#include "l10n/app_localizations.h"
#include "panel/api_service.h"
#include "panel/config_service.h"
#include "panel/ppanel_adapters.h"
#include "shell/routes.h"
#include "storage/secure_preferences.h"
#include "view/view_context.h"

namespace qor::account {

using panel::ApiService;
using panel::ConfigService;

LoginForm::LoginForm(QObject* parent) : AuthForm(parent) {}

LoginForm::~LoginForm() { close(); }

void LoginForm::setEmail(const QString& v) { assign(email_, v, &LoginForm::emailChanged); }

void LoginForm::setPassword(const QString& v) { assign(password_, v, &LoginForm::passwordChanged); }

bool LoginForm::showConfigLoadingButton() const {
  return configLoading_ && ApiService::instance().apiBaseUrl().value_or(QString()).isEmpty();
}

QString LoginForm::retryTooltip() const {
  return autoRetryActive_ ? l10n().cancelAutoRetryAndRetryNow() : l10n().tryAgainGetConfig();
}

QString LoginForm::countdownText() const {
  if (!autoRetryActive_ || !countdown_) return {};
  return l10n().twoTextsWithDot(l10n().pleaseWaitSeconds(*countdown_),
                                l10n().retryWithCount(autoRetryCount_, kMaxAutoRetries));
}

QString LoginForm::errorIcon() const {
  const QString code = ConfigService::instance().availabilityError().value_or(QString());
  if (code == QLatin1String("CONFIG_ERROR")) return QStringLiteral("settings_suggest");
  if (code == QLatin1String("API_HOST_ERROR")) return QStringLiteral("cloud_off");
  return QStringLiteral("error_outline");
}

QString LoginForm::hostDetail() const {
  const auto& config = ConfigService::instance();
  if (config.availabilityError().value_or(QString()) != QLatin1String("API_HOST_ERROR")) return {};
  return config.lastHostError().value_or(QString()).trimmed();
}

QString LoginForm::failedCheckMessage() const {
  const auto& config = ConfigService::instance();
  const QString code = config.availabilityError().value_or(QString());
  if (code == QLatin1String("CONFIG_ERROR")) return l10n().cannotGetConfig();
  if (code == QLatin1String("API_HOST_ERROR")) {
    const QString detail = config.lastHostError().value_or(QString()).trimmed();
    return detail.isEmpty() ? l10n().cannotConnectApiHost()
                            : l10n().textWithParenthesizedDetail(l10n().cannotConnectApiHost(), detail);
  }
  return l10n().cannotGetConfigError();
}

void LoginForm::setConfig(bool loading, bool failed) {
  if (loading == configLoading_ && failed == configFailed_) return;
  configLoading_ = loading;
  configFailed_ = failed;
  emit configStateChanged();
}

void LoginForm::setCountdown(std::optional<int> s) {
  if (s == countdown_) return;
  countdown_ = s;
  emit countdownChanged();
}

void LoginForm::syncFromService() {
  if (ConfigService::instance().isHostReady()) setConfig(false, false);
}

void LoginForm::open() {
  AuthForm::open();
  configWatch_ = connect(&ConfigService::instance(), &ConfigService::configNotifier, this, [this](auto config) {
    if (shown() && config && ConfigService::instance().isHostReady()) setConfig(false, false);
  });
  syncFromService();
  async::spawn([this]() -> QCoro::Task<> { co_await prefillSavedCredentials(); });
  async::spawn([this]() -> QCoro::Task<> { co_await loadConfig(false, true); });
}

void LoginForm::close() {
  QObject::disconnect(configWatch_);
  cancelAutoRetry();
  AuthForm::close();
}

QCoro::Task<> LoginForm::prefillSavedCredentials() {
  const view::Alive alive = this->alive();
  std::optional<QString> email;
  std::optional<QString> password;
  try {
    email = co_await SecurePreferences::instance().getString(QStringLiteral("email"));
    password = co_await SecurePreferences::instance().getString(QStringLiteral("password"));
  } catch (...) {
    co_return;
  }
  if (!stillShown(alive, this)) co_return;
  const QString e = email.value_or(QString()).trimmed();
  const QString p = password.value_or(QString()).trimmed();
  if (!e.isEmpty()) setEmail(e);
  if (!p.isEmpty()) setPassword(p);
}

QCoro::Task<> LoginForm::loadConfig(bool manual, bool silent) {
  if (!manual && loadInFlight_ && !loadInFlight_->isSettled()) {
    auto running = *loadInFlight_;
    co_await running;
    co_return;
  }
  auto run = async::share(loadConfigImpl(manual, silent));
  loadInFlight_ = run;
  co_await run;
}

QCoro::Task<> LoginForm::loadConfigImpl(bool manual, bool silent) {
  const view::Alive alive = this->alive();
  if (manual) {
    autoRetryCount_ = 0;
    autoRetryActive_ = false;
    setCountdown(std::nullopt);
    emit configStateChanged();
  }
  auto& config = ConfigService::instance();
  if (silent && !manual && config.isHostReady()) {
    setConfig(false, false);
    co_return;
  }
  setConfig(true, manual ? true : configFailed_);
  if (!silent || manual) setError(std::nullopt);
  std::exception_ptr failure;
  bool ok = false;
  try {
    ok = co_await config.checkAvailability(manual);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!stillShown(alive, this)) co_return;
  if (failure) {
    setConfig(configLoading_, true);
    if (!silent) {
      setError(formatPanelError(failure));
      scheduleRetry();
    }
  } else if (ok) {
    setCountdown(std::nullopt);
    autoRetryCount_ = 0;
    autoRetryActive_ = false;
    setConfig(configLoading_, false);
    emit configStateChanged();
  } else {
    setConfig(configLoading_, true);
    if (!silent) {
      setError(failedCheckMessage());
      scheduleRetry();
    }
  }
  setConfig(false, configFailed_);
}

void LoginForm::scheduleRetry() {
  if (!shown()) return;
  retryTimer_.stop();
  if (autoRetryCount_ >= kMaxAutoRetries) {
    autoRetryActive_ = false;
    const QString current = error().value_or(l10n().loadingFailed());
    setError(l10n().twoLines(current, l10n().maxRetriesReached()));
    setCountdown(std::nullopt);
    emit configStateChanged();
    return;
  }
  const int delay = std::clamp(2 << autoRetryCount_, 2, 32);
  ++autoRetryCount_;
  autoRetryActive_ = true;
  setCountdown(delay);
  emit configStateChanged();
  retryTimer_.start(1000, [this] {
    if (!shown() || !autoRetryActive_) {
      retryTimer_.stop();
      return;
    }
    if (countdown_.value_or(0) <= 1) {
      retryTimer_.stop();
      setCountdown(std::nullopt);
      async::spawn([this]() -> QCoro::Task<> { co_await loadConfig(false, false); });
      return;
    }
    setCountdown(*countdown_ - 1);
  });
}

void LoginForm::cancelAutoRetry() {
  retryTimer_.stop();
  setCountdown(std::nullopt);
  if (autoRetryActive_) {
    autoRetryActive_ = false;
    emit configStateChanged();
  }
}

void LoginForm::retryNow() {
  if (configLoading_) return;
  if (autoRetryActive_) cancelAutoRetry();
  async::spawn([this]() -> QCoro::Task<> { co_await loadConfig(true, false); });
}

void LoginForm::toRegister() { rootNavigation().push(QString(shell::routes::registerPage)); }

void LoginForm::toResetPassword() { rootNavigation().push(QString(shell::routes::resetPassword)); }

bool LoginForm::validate() {
  emailError_ = email_.isEmpty() ? l10n().pleaseInputEmail() : QString();
  passwordError_ = passwordFieldError(password_).value_or(QString());
  emit validationChanged();
  return emailError_.isEmpty() && passwordError_.isEmpty();
}

void LoginForm::login() {
  if (busy()) return;
  async::spawn([this]() -> QCoro::Task<> { co_await runLogin(); });
}

QCoro::Task<> LoginForm::runLogin() {
  if (!validate()) co_return;
  Attempt op = [this](view::Alive alive) { return signIn(std::move(alive)); };
  co_await attempt(std::move(op));
}

QCoro::Task<> LoginForm::signIn(view::Alive alive) {
  auto& api = ApiService::instance();
  auto& config = ConfigService::instance();
  if (api.apiBaseUrl().value_or(QString()).isEmpty()) {
    const bool ok = co_await config.checkAvailability();
    if (!ok) throw panel::PanelFailure(l10n().cannotConnectApiHost());
  }
  std::optional<QString> cfToken;
  const auto doc = config.currentConfig();
  if (doc && panel::panelKindFromOssType(doc->type) == panel::PanelKind::ppanel) {
    std::exception_ptr gateFailure;
    bool cancelled = false;
    try {
      const Json comm = co_await api.fetchEmailWhitelistConfig();
      if (!stillShown(alive, this)) co_return;
      const QString siteKey = comm.contains("turnstile_site_key") && comm["turnstile_site_key"].is_string()
                                  ? toQString(comm["turnstile_site_key"].get<std::string>()).trimmed()
                                  : QString();
      if (commSwitchOn(comm, "enable_login_turnstile") && !siteKey.isEmpty()) {
        cfToken = co_await askTurnstile(siteKey);
        if (!stillShown(alive, this)) co_return;
        cancelled = !cfToken;
      }
    } catch (...) {
      gateFailure = std::current_exception();
    }
    if (gateFailure) {
      setError(formatPanelError(gateFailure));
      co_return;
    }
    if (cancelled) {
      setError(l10n().securityVerificationRequired());
      co_return;
    }
  }
  co_await api.login(email_, password_, cfToken);
  const QString email = email_;
  const QString password = password_;
  try {
    co_await SecurePreferences::instance().setString(QStringLiteral("email"), email);
    co_await SecurePreferences::instance().setString(QStringLiteral("password"), password);
  } catch (...) {
  }
  if (!stillShown(alive, this)) co_return;
  auto* c = view::ViewContext::instance().container();
  if (!c) co_return;
  auto shownNow = [this, alive] { return stillShown(alive, this); };
  co_await completePanelLogin(*c, rootNavigation(), shownNow, PanelLoginNavigation::replace);
}

}  // namespace qor::account

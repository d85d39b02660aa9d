#include "account/register_form.h"

#include <QClipboard>
#include <QGuiApplication>

#include "account/auth_rules.h"
#include "account/login_completion.h"
#include "common/print.h"
#include "l10n/app_localizations.h"
#include "l10n/messages.h"
#include "panel/api_service.h"
#include "panel/config_service.h"
#include "panel/profile_sync.h"
#include "storage/secure_preferences.h"
#include "view/view_context.h"

namespace qor::account {

using panel::ApiService;
using panel::ConfigService;

RegisterForm::RegisterForm(QObject* parent) : AuthForm(parent) {
  connect(&countdown_, &EmailCountdownController::secondsChanged, this, &RegisterForm::sendButtonChanged);
  connect(&countdown_, &EmailCountdownController::activeChanged, this, &RegisterForm::sendButtonChanged);
}

RegisterForm::~RegisterForm() { close(); }

void RegisterForm::setEmail(const QString& v) {
  assign(email_, suffixes_.isEmpty() ? v : usernameInputFilter(v), &RegisterForm::fieldsChanged);
}
void RegisterForm::setPassword(const QString& v) { assign(password_, v, &RegisterForm::fieldsChanged); }
void RegisterForm::setInviteCode(const QString& v) { assign(inviteCode_, v, &RegisterForm::fieldsChanged); }
void RegisterForm::setEmailCode(const QString& v) { assign(emailCode_, v, &RegisterForm::fieldsChanged); }
void RegisterForm::setCaptchaText(const QString& v) { assign(captchaText_, v, &RegisterForm::fieldsChanged); }

void RegisterForm::setSuffix(const QString& v) {
  if (v == suffix_ || !suffixes_.contains(v)) return;
  suffix_ = v;
  emit switchesChanged();
}

void RegisterForm::setLoading(bool v) {
  if (v == loading_) return;
  loading_ = v;
  emit loadingChanged();
}

void RegisterForm::setSending(bool v) {
  if (v == sending_) return;
  sending_ = v;
  emit sendingChanged();
  emit sendButtonChanged();
}

QString RegisterForm::captchaImage() const {
  if (!captchaBytes_) return {};
  return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(captchaBytes_->toBase64());
}

QString RegisterForm::sendButtonText() const {
  return emailSendButtonState(countdown_.isActive(), countdown_.seconds(), sending_).text;
}
bool RegisterForm::sendButtonEnabled() const {
  return emailSendButtonState(countdown_.isActive(), countdown_.seconds(), sending_).enabled;
}

QString RegisterForm::resolvedEmail() const {
  if (!suffixes_.isEmpty()) return whitelistResolvedEmail(email_, suffix_);
  return email_.trimmed();
}

void RegisterForm::open() {
  AuthForm::open();
  async::spawn([this]() -> QCoro::Task<> { co_await initConfig(); });
  checkClipboardForInviteCode();
}

void RegisterForm::close() {
  countdown_.release();
  AuthForm::close();
}

QCoro::Task<> RegisterForm::initConfig() {
  const view::Alive alive = this->alive();
  auto& api = ApiService::instance();
  try {
    if (api.apiBaseUrl().value_or(QString()).isEmpty()) co_await ConfigService::instance().ensureOssConfigLoaded();
    if (!api.apiBaseUrl().value_or(QString()).isEmpty()) {
      const Json config = co_await api.fetchEmailWhitelistConfig();
      if (stillShown(alive, this)) updateConfigFromData(config);
    } else if (stillShown(alive, this)) {
      const QString detail = ConfigService::instance().lastHostError().value_or(QString());
      setError(detail.isEmpty() ? l10n().cannotConnectApiHost() : detail);
    }
  } catch (...) {
    if (stillShown(alive, this)) setError(formatPanelError(std::current_exception()));
  }
  if (stillShown(alive, this)) setLoading(false);
}

void RegisterForm::updateConfigFromData(const Json& config) {
  emailVerify_ = commSwitchOn(config, "is_email_verify");
  inviteForced_ = commSwitchOn(config, "is_invite_force");
  captchaOn_ = commSwitchOn(config, "enable_register_local_captcha") || commSwitchOn(config, "enable_register_captcha");
  turnstileOn_ = commSwitchOn(config, "enable_register_turnstile");
  siteKey_.clear();
  if (config.is_object() && config.contains("turnstile_site_key") && !config["turnstile_site_key"].is_null()) {
    const Json& key = config["turnstile_site_key"];
    siteKey_ = key.is_string() ? toQString(key.get<std::string>()) : toQString(key.dump());
  }
  suffixes_ = whitelistSuffixesFrom(
      config.is_object() && config.contains("email_whitelist_suffix") ? config["email_whitelist_suffix"] : Json());
  turnstileToken_.reset();
  initialSuffix_ = suffixes_.isEmpty() ? std::nullopt : std::optional<QString>(suffixes_.first());
  suffix_ = initialWhitelistSuffix(suffixes_, initialSuffix_);
  if (!suffixes_.isEmpty()) setEmail(email_);
  emit switchesChanged();
  if (captchaOn_) reloadCaptcha();
}

void RegisterForm::reloadCaptcha() {
  async::spawn([this]() -> QCoro::Task<> { co_await loadCaptcha(); });
}

QCoro::Task<> RegisterForm::loadCaptcha() {
  if (!captchaOn_) co_return;
  const view::Alive alive = this->alive();
  try {
    const auto captcha = co_await ApiService::instance().fetchPpanelCaptchaGenerate();
    if (!stillShown(alive, this)) co_return;
    captchaId_ = captcha.id.isEmpty() ? std::nullopt : std::optional<QString>(captcha.id);
    captchaBytes_ = captcha.image;
    emit captchaChanged();
  } catch (...) {
    if (stillShown(alive, this)) setError(formatPanelError(std::current_exception()));
  }
}

void RegisterForm::checkClipboardForInviteCode() {
  const auto* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return;
  const QString text = clipboard->text().trimmed();
  if (text.isEmpty()) return;
  async::spawn([this, text]() -> QCoro::Task<> { co_await fillInviteCodeFrom(text); });
}

QCoro::Task<> RegisterForm::fillInviteCodeFrom(QString clipboardText) {
  const view::Alive alive = this->alive();
  const auto code = extractInviteCode(clipboardText);
  if (!code) co_return;
  co_await async::sleep(500);
  if (!stillShown(alive, this) || !inviteCode_.trimmed().isEmpty()) co_return;
  setInviteCode(*code);
  emit toast(lang::labelWithDetail(l10n().inviteCodeAutoFilled(), *code));
}

bool RegisterForm::validate() {
  emailError_ = validateRegistrationEmail(email_, suffixes_, initialSuffix_).value_or(QString());
  passwordError_ = passwordFieldError(password_, 8).value_or(QString());
  inviteError_ = inviteForced_ && inviteCode_.isEmpty() ? l10n().inviteCodeInputRequiredDesc() : QString();
  captchaError_ = captchaOn_ && captchaText_.trimmed().isEmpty() ? l10n().pleaseInputRegisterCaptcha() : QString();
  emailCodeError_ = emailVerify_ && emailCode_.isEmpty() ? l10n().pleaseInputEmailCode() : QString();
  emit validationChanged();
  return emailError_.isEmpty() && passwordError_.isEmpty() && inviteError_.isEmpty() && captchaError_.isEmpty() &&
         emailCodeError_.isEmpty();
}

void RegisterForm::submit() {
  if (busy()) return;
  async::spawn([this]() -> QCoro::Task<> { co_await runRegister(); });
}

void RegisterForm::setTurnstileToken(const QString& token) {
  const QString t = token.trimmed();
  turnstileToken_ = t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

QCoro::Task<> RegisterForm::runRegister() {
  if (!validate()) co_return;
  if (emailVerify_ && emailCode_.isEmpty()) co_return setError(l10n().pleaseInputEmailCode());
  if (inviteForced_ && inviteCode_.isEmpty()) co_return setError(l10n().inviteCodeInputRequiredDesc());
  if (captchaOn_ && captchaText_.trimmed().isEmpty()) co_return setError(l10n().pleaseInputRegisterCaptcha());
  if (captchaOn_ && !captchaId_) co_return setError(l10n().captchaLoadFailedRefresh());
  Attempt op = [this](view::Alive alive) { return registerAndSignIn(std::move(alive)); };
  co_await attempt(std::move(op));
}

QCoro::Task<> RegisterForm::registerAndSignIn(view::Alive alive) {
  QString token = turnstileToken_.value_or(QString()).trimmed();
  if (turnstileOn_ && !siteKey_.isEmpty() && token.isEmpty()) {
    const auto got = co_await askTurnstile(siteKey_);
    if (!stillShown(alive, this)) co_return;
    if (!got) {
      setError(l10n().securityVerificationRequired());
      co_return;
    }
    turnstileToken_ = *got;
    token = *got;
  }
  std::exception_ptr failure;
  try {
    panel::RegistrationForm form;
    form.email = resolvedEmail();
    form.password = password_;
    form.inviteCode = inviteCode_;
    if (emailVerify_) form.emailCode = emailCode_;
    if (captchaOn_) {
      form.captcha = captchaText_.trimmed();
      form.captchaId = captchaId_;
    }
    if (!token.isEmpty()) form.turnstile = token;
    co_await ApiService::instance().registerAccount(std::move(form));
    const QString email = resolvedEmail();
    const QString password = password_;
    try {
      co_await SecurePreferences::instance().setString(QStringLiteral("email"), email);
      co_await SecurePreferences::instance().setString(QStringLiteral("password"), password);
    } catch (...) {
    }
    co_await loginAfterRegister();
  } catch (...) {
    failure = std::current_exception();
  }
  // A refusal asks for a fresh captcha and challenge, the form still busy meanwhile.
  if (failure && stillShown(alive, this)) {
    setError(formatPanelError(failure));
    if (captchaOn_) co_await loadCaptcha();
    if (alive && turnstileOn_) turnstileToken_.reset();
  }
}

QCoro::Task<> RegisterForm::loginAfterRegister() {
  const view::Alive alive = this->alive();
  try {
    co_await ApiService::instance().login(resolvedEmail(), password_);
    if (!stillShown(alive, this)) co_return;
    auto* c = view::ViewContext::instance().container();
    if (!c) co_return;
    auto shownNow = [this, alive] { return stillShown(alive, this); };
    co_await completePanelLogin(*c, rootNavigation(), shownNow, PanelLoginNavigation::resetStack);
  } catch (...) {
    if (stillShown(alive, this)) setError(formatPanelError(std::current_exception()));
  }
}

void RegisterForm::sendEmailCode() {
  async::spawn([this]() -> QCoro::Task<> { co_await runSendEmailCode(); });
}

QCoro::Task<> RegisterForm::runSendEmailCode() {
  auto sending = [this](bool b) { setSending(b); };
  QString email = resolvedEmail().trimmed();
  std::optional<QString> empty = l10n().emailInput();
  co_await sendEmailCodeWith(countdown_, sending, std::move(email), std::move(empty), false);
}

}  // namespace qor::account

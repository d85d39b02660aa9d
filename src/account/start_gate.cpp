#include "account/start_gate.h"

#include <QTimer>

#include "account/login_completion.h"
#include "view/view_context.h"
#include "base/async.h"
#include "base/hooks.h"
#include "common/system.h"
#include "panel/api_service.h"
#include "panel/config_service.h"
#include "panel/panel_cells.h"
#include "panel/request.h"
#include "shell/routes.h"
#include "storage/preferences.h"
#include "storage/secure_preferences.h"

namespace qor::account {

namespace {

bool holdsToken() {
  const auto token = panel::ApiService::instance().token();
  return token && !token->isEmpty();
}

QCoro::Task<bool> prepareSession(state::Container& c) {
  // A store that opens slowly is not waited for beyond 5 s here; the migration
  // below waits for its opening without a limit, so nothing later runs before it.
  co_await async::withTimeout(Preferences::instance().isInit(), 5000);
  co_await SecurePreferences::instance().migrateLegacyPlaintext();
  system().initPlatformKind();
  panel::setExtraUserAgentTag(QString());
  if (const auto& restored = gateHooks().sessionRestored; !restored || !restored()) {
    co_await panel::ConfigService::instance().loadCachedRemoteConfig();
    auto& api = panel::ApiService::instance();
    co_await api.loadSavedApiBaseUrl();
    co_await api.loadSavedToken();
  }
  const bool token = holdsToken();
  if (token) {
    // The home page shows the last known account at once.
    co_await panel::UserInfoState::restoreUserInfoFromCache(c);
    co_await panel::SubscribeInfoState::restoreSubscribeInfoFromCache(c);
  }
  co_return token;
}

QCoro::Task<> warmUpSession(state::Container* c) {
  if (auto checks = gateHooks().startupChecks) {
    co_await checks();
  } else {
    bool available = false;
    try {
      available = co_await panel::ConfigService::instance().checkAvailability();
    } catch (...) {
      available = false;
    }
    if (!holdsToken()) co_return;
    if (available) {
      try {
        co_await panel::ApiService::instance().refreshTokenOnAppStartup();
      } catch (...) {
        // The renewal only refreshes a session that still works without it.
      }
    }
  }
  // Raised on the application's container, not through the page, which may be gone.
  if (holdsToken()) panel::PanelRefreshSignals::notifyStartupSessionReady(*c);
}

}  // namespace

GateHooks& gateHooks() { return installedHooks<GateHooks>(); }

GateSteps applicationGateSteps(state::Container& container) {
  GateSteps steps;
  state::Container* c = &container;
  steps.prepare = [c]() { return prepareSession(*c); };
  steps.warmUp = [c]() { async::spawn([c]() -> QCoro::Task<> { co_await warmUpSession(c); }); };
  steps.navigate = [](const QString& route) {
    auto& navigation = rootNavigation();
    if (auto* navigator = navigation.navigator()) navigator->replaceAll(route);
  };
  return steps;
}

StartGate::StartGate(QObject* parent) : PageModel(parent) {
  if (auto* c = view::ViewContext::instance().container()) steps_ = applicationGateSteps(*c);
}

StartGate::StartGate(GateSteps steps, QObject* parent) : PageModel(parent), steps_(std::move(steps)) {}

StartGate::~StartGate() = default;

void StartGate::setShown(bool shown) {
  if (shown_ == shown) return;
  shown_ = shown;
  emit shownChanged();
}

void StartGate::start() {
  if (started_ || !steps_.prepare) return;
  started_ = true;
  spawn([this](view::Alive alive) { return resolve(std::move(alive)); });
}

QCoro::Task<> StartGate::resolve(view::Alive alive) {
  auto steps = steps_;
  Outcome outcome = Outcome::noToken;
  bool prepared = false;
  try {
    outcome = (co_await steps.prepare()) ? Outcome::token : Outcome::noToken;
    prepared = true;
  } catch (...) {
    // Any failure of the preparation leads to the login page, without a message.
  }
  if (prepared && steps.warmUp) steps.warmUp();
  if (!alive || !shown_) co_return;
  record(outcome);
}

void StartGate::record(Outcome outcome) {
  if (outcome_ != Outcome::undecided) return;
  outcome_ = outcome;
  emit decidedChanged();
  rebuild();
}

void StartGate::rebuild() {
  if (outcome_ == Outcome::undecided || scheduled_ || navigated_) return;
  scheduled_ = true;
  // After the current frame.
  QTimer::singleShot(0, this, [this] { navigateNow(); });
}

void StartGate::navigateNow() {
  if (!shown_ || navigated_ || outcome_ == Outcome::undecided) return;
  navigated_ = true;
  emit navigatedChanged();
  if (steps_.navigate)
    steps_.navigate(outcome_ == Outcome::token ? QString(shell::routes::home) : QString(shell::routes::login));
}

}  // namespace qor::account

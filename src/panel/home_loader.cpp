/*
 * Brings the home page's subscription nodes up to date and then starts a delay test.
 * HomePageLoader passes each new tick of the refresh signal to handlePanelRefresh, which leads to
 * checkAndLoad, one run at a time. A run obtains the subscription record, works out whether the
 * plan is valid, and then creates, updates, reapplies or deletes the stored profile; load problems
 * are logged and may appear as text in the subscription status. Coroutines and timers can outlast
 * both loaders, so they share an alive flag that has to be read after a wait before any member is
 * touched.
 */
#include "panel/home_loader.h"

#include "common/print.h"
#include "l10n/app_localizations.h"
#include "panel/api_service.h"
#include "panel/config_service.h"
#include "panel/panel_log.h"
#include "panel/profile_sync.h"
#include "panel/session.h"

namespace qor::panel {

namespace Sync = SubscriptionProfileSync;

namespace {
void logError(const QString& line) { CommonPrint::log(line, LogLevel::error); }
}  // namespace

HomeSubscriptionLoader::HomeSubscriptionLoader(state::Container& c, std::function<bool()> isShown,
                                               std::function<void(bool)> setLoading)
    : c_(c), isShown_(std::move(isShown)), setLoading_(std::move(setLoading)) {}

// Coroutines that still wait hold their own copy of the flag, so they read false afterwards and
// leave without touching the destroyed loader.
HomeSubscriptionLoader::~HomeSubscriptionLoader() {
  *alive_ = false;
  cancelLoadingSafetyTimer();
}

bool HomeSubscriptionLoader::groupsLoaded() const { return !profileSink().groups().empty(); }

bool HomeSubscriptionLoader::signedIn() const {
  const auto t = ApiService::instance().token();
  return t && !t->isEmpty();
}

PanelRefreshSignal HomeSubscriptionLoader::currentSignal() const { return c_.read(panelRefreshSignalProvider); }

// The mask goes as soon as there is something to show, be it a stored URL profile or loaded
// groups. HomePageLoader also calls this whenever the groups change.
void HomeSubscriptionLoader::tryDismissLoading() {
  if (!shown()) return;
  if (Sync::hasUrlProfile() || groupsLoaded()) setLoading_(false);
}

void HomeSubscriptionLoader::cancelLoadingSafetyTimer() {
  if (loadingSafetyTimer_) clock().cancel(*loadingSafetyTimer_);
  loadingSafetyTimer_.reset();
}

void HomeSubscriptionLoader::scheduleLoadingSafetyTimeout() {
  cancelLoadingSafetyTimer();
  // The weak pointer lets the callback find out that the loader is gone without keeping the flag
  // alive for it.
  std::weak_ptr<bool> alive = alive_;
  loadingSafetyTimer_ = clock().schedule(kMaskLimitMs, [this, alive] {
    if (auto a = alive.lock(); !a || !*a) return;
    // The timer has fired, so its handle is dropped and is not cancelled later.
    loadingSafetyTimer_.reset();
    if (!shown()) return;
    panelWarn(QStringLiteral("[订阅更新] 加载遮罩超时，自动关闭"));
    setLoading_(false);
  });
}

QCoro::Task<> HomeSubscriptionLoader::checkAndLoad(bool force) {
  // While a run is going, an unforced call is dropped and a forced one is remembered. Several
  // forced calls collapse into one further run.
  if (isChecking_) {
    if (force) pendingForcedCheck_ = true;
    co_return;
  }
  if (!force && hasLoadedOnce_) co_return;
  if (!shown()) co_return;
  isChecking_ = true;
  // The mask is shown only when there is nothing to display yet; with a stored profile or groups
  // the run stays in the background.
  const bool mask = !Sync::hasUrlProfile() && !groupsLoaded();
  setLoading_(mask);
  if (mask) scheduleLoadingSafetyTimeout();

  std::exception_ptr failure;
  // The loader may go with its page while the run waits: nothing of it is touched then.
  const std::shared_ptr<bool> alive = alive_;
  try {
    // The limit covers the whole run, and reaching it arrives here as a failure like any other; it
    // differs only in the log text.
    co_await limited(runCheckAndLoad(force), kRunLimitMs);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!*alive) co_return;
  if (failure) {
    const bool timedOut = kindOf(failure) == FailureKind::timeout;
    logError(
        (timedOut ? QStringLiteral("[订阅更新] 静默加载超时: ") : QStringLiteral("[订阅更新] 检查订阅状态失败: ")) +
        failureLogText(failure));
    notifyLoadFailure(l10n().updateProfileFailed(failureTextOf(failure)));
  }
  cancelLoadingSafetyTimer();
  // Has to be cleared before the repeated run below, which would otherwise find a check in
  // progress and only mark itself as pending again.
  isChecking_ = false;
  if (!shown()) {
    pendingForcedCheck_ = false;
    co_return;
  }
  setLoading_(false);
  // A run that ends without groups does not count as loaded, so a later unforced check tries
  // again.
  if (!failure && groupsLoaded()) hasLoadedOnce_ = true;
  if (!failure && signedIn()) queueAutoDelayTest();
  if (pendingForcedCheck_) {
    pendingForcedCheck_ = false;
    co_await checkAndLoad(true);
  }
}

QCoro::Task<> HomeSubscriptionLoader::runCheckAndLoad(bool force) {
  if (!signedIn()) {
    c_.set(subscriptionStatusProvider, SubscriptionStatus{false, l10n().pleaseLogin()});
    co_return;
  }
  // Each wait may outlast the loader (its page went): then nothing of it is touched.
  const std::shared_ptr<bool> alive = alive_;
  // QCoro tasks start when they are called, so both preparations run side by side and the two
  // waits below only collect them.
  auto core = Sync::ensureCoreReady(isShown_);
  auto session = Sync::ensureSessionReady();
  co_await core;
  co_await session;
  // The user may have left the page or signed out during the waits, so the conditions are checked
  // again before anything is requested.
  if (!*alive || !shown() || !signedIn()) co_return;
  const auto record = co_await resolveSubscribeResponse(force);
  if (!*alive || !shown()) co_return;
  if (!record) {
    co_await handleSubscribeApiFailure(force);
    co_return;
  }
  const bool valid = persistSubscribeInfo(record->data);
  if (valid && shown()) {
    const QString link = record->data.subscribeUrl.value_or(QString()).trimmed();
    if (!link.isEmpty())
      co_await syncProfileNodes(link, force);
    else
      co_await handleMissingSubscribeUrl(force);
  } else if (!valid && Sync::hasUrlProfile()) {
    co_await deleteSubscriptionProfile();
  }
}

QCoro::Task<std::optional<SubscribeResponse>> HomeSubscriptionLoader::resolveSubscribeResponse(bool force) {
  const auto held = c_.read(subscribeInfoProvider);
  // Held info is reused without a request only if the run is not forced, the current signal is not
  // the startup one and the info has a link that is not blank.
  if (!force && currentSignal().kind != PanelRefreshKind::startup && held &&
      !held->subscribeUrl.value_or(QString()).trimmed().isEmpty()) {
    SubscribeResponse r;
    r.data = *held;
    co_return r;
  }
  std::exception_ptr failure;
  std::optional<SubscribeResponse> fetched;
  const std::shared_ptr<bool> alive = alive_;
  try {
    fetched = co_await Sync::fetchSubscribeInfo(force);
  } catch (...) {
    // A handler cannot co_await, so the exception is carried out of it; the move to the login page
    // below has to wait.
    failure = std::current_exception();
  }
  if (!*alive) co_return std::nullopt;
  if (fetched) co_return fetched;
  panelWarn(QStringLiteral("[订阅更新] fetchSubscribeInfo 失败: ") + failureTextOf(failure));
  if (isSessionInvalidApiError(failure) && shown()) co_await navigateToLoginAfterSessionExpired();
  co_return std::nullopt;
}

bool HomeSubscriptionLoader::persistSubscribeInfo(const SubscribeInfo& info) {
  try {
    SubscribeInfoState::updateSubscribeInfo(c_, info);
  } catch (...) {
    return false;
  }
  // Validity is worked out from the info itself, so a failure while the status is written below
  // does not change the result.
  const bool valid = subscriptionStatusFromInfo(info, l10n().noPlan(), l10n().planExpired()).valid;
  try {
    syncSubscriptionStatus(c_, info);
  } catch (...) {
  }
  return valid;
}

// Used where the existing nodes are the fallback: a failure to apply them is logged and does not
// reach the caller.
QCoro::Task<> HomeSubscriptionLoader::applyCurrentQuietly(bool force) {
  try {
    co_await Sync::applyCurrentProfile(force);
  } catch (...) {
    panelWarn(QStringLiteral("[订阅更新] ") + failureTextOf(std::current_exception()));
  }
}

bool HomeSubscriptionLoader::shouldDownloadNodes(const Profile& profile, bool force) const {
  if (force) return true;
  const auto s = currentSignal();
  // A raised signal has a tick above 0 and forces a download. The age rules below therefore matter
  // only while the tick is 0 and the kind is neither startup nor payment.
  if (s.kind == PanelRefreshKind::startup || s.kind == PanelRefreshKind::payment || s.tick > 0) return true;
  if (profile.url.isEmpty()) return true;
  if (!groupsLoaded()) return true;
  if (!profile.lastUpdateDate) return true;
  if (!profile.autoUpdate) return false;
  const qint64 intervalMs = std::chrono::duration_cast<std::chrono::milliseconds>(profile.autoUpdateDuration).count();
  if (intervalMs <= 0) return true;
  // With the interval of 86400 s set at creation, nodes updated 23 hours ago (82800000 ms) are
  // kept and nodes updated 24 hours ago are fetched again.
  return clock().nowMillis() - profile.lastUpdateDate->toMSecsSinceEpoch() >= intervalMs;
}

QCoro::Task<> HomeSubscriptionLoader::syncProfileNodes(QString link, bool force) {
  // The download and the apply may outlast the loader (its page went): the nodes
  // still arrive, but nothing of the loader is touched then.
  const std::shared_ptr<bool> alive = alive_;
  const Profile profile = Sync::readSubscriptionProfile();
  const QString url = profile.url.trimmed();
  // Without a stored link there is nothing to update, so the profile is created; if that fails but
  // a URL profile exists by then, it is applied.
  if (url.isEmpty()) {
    std::exception_ptr failure;
    try {
      co_await createSubscriptionProfile(link);
      if (*alive) tryDismissLoading();
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) {
      const QString text = failureTextOf(failure);
      logError(QStringLiteral("[订阅更新] 订阅配置加载失败: ") + text);
      if (Sync::hasUrlProfile()) co_await applyCurrentQuietly(false);
      if (*alive) notifyLoadFailure(l10n().updateProfileFailed(text));
    }
    co_return;
  }
  // Both links are trimmed by now, so outer spaces do not count as a change. A changed link is
  // downloaded whatever shouldDownloadNodes would say.
  const bool changed = url != link;
  if (!changed && !shouldDownloadNodes(profile, force)) {
    co_await applyCurrentQuietly();
    if (*alive) tryDismissLoading();
    co_return;
  }
  std::exception_ptr failure;
  try {
    co_await updateSubscriptionProfile(link, profile);
    if (*alive) tryDismissLoading();
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    const QString text = failureTextOf(failure);
    logError(changed ? QStringLiteral("[订阅更新] 订阅链接已变化但更新失败: ") + text + QStringLiteral("，回退现有配置")
                     : QStringLiteral("[订阅更新] 更新订阅配置失败: ") + text + QStringLiteral("，使用现有配置"));
    // After a failed update the stored profile is applied again, so the user keeps the earlier
    // nodes; the failure goes to the log and not to the status.
    co_await applyCurrentQuietly();
  }
}

QCoro::Task<> HomeSubscriptionLoader::updateSubscriptionProfile(QString link, Profile profile) {
  std::optional<QString> saved;
  // The link saved so far goes along with the new one; a first creation passes none.
  if (!profile.url.trimmed().isEmpty()) saved = profile.url.trimmed();
  auto fetched = co_await Sync::tryFetchProfileYamlForSubscribe(link, profile, saved);
  // Thrown before persistAndApply, so a failed download does not replace the stored profile.
  if (!fetched) throw PanelFailure(l10n().cannotGetConfigError());
  co_await Sync::persistAndApply(*fetched);
  co_await refreshCampusHostsAfterNodeSync();
}

QCoro::Task<> HomeSubscriptionLoader::createSubscriptionProfile(QString link) {
  Profile p;
  // The profile has one fixed number, the same one deleteSubscriptionProfile removes.
  p.id = kSubscriptionProfileNumber;
  p.url = link;
  p.autoUpdateDuration = std::chrono::seconds(86400);
  p.autoUpdate = true;
  p.overwriteType = OverwriteType::standard;
  auto fetched = co_await Sync::tryFetchProfileYamlForSubscribe(link, p, std::nullopt);
  if (!fetched) throw PanelFailure(l10n().cannotGetConfigError());
  co_await Sync::persistAndApply(*fetched);
  co_await refreshCampusHostsAfterNodeSync();
}

QCoro::Task<> HomeSubscriptionLoader::refreshCampusHostsAfterNodeSync() {
  try {
    // The nodes are already applied at this point, so a hosts refresh that fails or takes more
    // than 25 s is only logged and does not turn the sync into a failure.
    co_await limited(profileSink().refreshCampusHostsIfEnabled(), 25000);
  } catch (...) {
    panelWarn(QStringLiteral("[订阅更新] 穿透模式 hosts 刷新失败: ") + failureTextOf(std::current_exception()));
  }
}

QCoro::Task<> HomeSubscriptionLoader::handleMissingSubscribeUrl(bool force) {
  const QString text = ConfigService::instance().apiUsesPpanelRoutes()
                           ? l10n().subscribeValidButSubscribeUrlBuildFailed()
                           : l10n().subscribeValidButNoSubscribeUrlFromApi();
  panelWarn(QStringLiteral("[订阅更新] ") + l10n().subscribeUpdateCannotFetchNodes(text));
  if (!Sync::hasUrlProfile()) co_return;
  const std::shared_ptr<bool> alive = alive_;
  // The plan is valid but came without a link, so the stored link is tried before the stored
  // nodes. The user is told only if no groups are loaded after that.
  const bool updated = co_await tryLocalProfileUrl(force);
  if (!updated) co_await applyCurrentQuietly();
  if (*alive && !groupsLoaded()) notifyLoadFailure(text);
}

QCoro::Task<bool> HomeSubscriptionLoader::tryLocalProfileUrl(bool force) {
  // False sends the caller on to apply the stored profile; with groups loaded and no force there
  // is no need for a download.
  if (!force && groupsLoaded()) co_return false;
  const Profile profile = Sync::readSubscriptionProfile();
  const QString url = profile.url.trimmed();
  if (url.isEmpty()) co_return false;
  std::exception_ptr failure;
  try {
    co_await updateSubscriptionProfile(url, profile);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return true;
  panelWarn(QStringLiteral("[订阅更新] 本地订阅链更新节点失败: ") + failureTextOf(failure));
  co_return false;
}

QCoro::Task<> HomeSubscriptionLoader::handleSubscribeApiFailure(bool force) {
  if (!Sync::hasUrlProfile() || !shown()) co_return;
  panelWarn(QStringLiteral("[订阅更新] API 不可达，尝试用本地订阅链更新节点"));
  const std::shared_ptr<bool> alive = alive_;
  const bool updated = co_await tryLocalProfileUrl(force);
  if (!updated) co_await applyCurrentQuietly();
  if (!*alive) co_return;
  // The panel gave no verdict, so the stored profile keeps the status valid; without groups the
  // status also carries the error text.
  c_.set(subscriptionStatusProvider,
         SubscriptionStatus{true, groupsLoaded() ? QString() : l10n().cannotGetConfigError()});
}

QCoro::Task<> HomeSubscriptionLoader::deleteSubscriptionProfile() {
  if (Sync::readSubscriptionProfile().url.isEmpty()) co_return;
  try {
    co_await profileSink().deleteProfile(kSubscriptionProfileNumber);
  } catch (...) {
  }
}

void HomeSubscriptionLoader::notifyLoadFailure(const QString& text) {
  if (!shown()) return;
  const auto status = c_.read(subscriptionStatusProvider);
  // Working nodes under a valid plan are not covered by an error text. Otherwise only the text
  // changes and the valid flag stays as it was.
  if (status.valid && groupsLoaded()) return;
  c_.set(subscriptionStatusProvider, SubscriptionStatus{status.valid, text});
}

QCoro::Task<> HomeSubscriptionLoader::handlePanelRefresh(PanelRefreshSignal signal) {
  switch (signal.kind) {
    case PanelRefreshKind::startup:
      if (isChecking_ || (hasLoadedOnce_ && groupsLoaded())) co_return;
      // Forced only while no groups are loaded, so a startup with nodes present goes through the
      // ordinary rules.
      co_await checkAndLoad(!groupsLoaded());
      break;
    case PanelRefreshKind::payment:
      // A payment may change the plan, so the load and the delay test both count as not done; a
      // login resets only the test, since its forced check passes hasLoadedOnce_ anyway.
      hasLoadedOnce_ = false;
      autoDelayTestDone_ = false;
      co_await checkAndLoad(true);
      break;
    case PanelRefreshKind::login:
      if (signal.tick < 1) co_return;
      autoDelayTestDone_ = false;
      co_await checkAndLoad(true);
      break;
  }
}

void HomeSubscriptionLoader::queueAutoDelayTest() {
  if (autoDelayTestDone_ || autoDelayTestRunning_) return;
  // Set before the task is spawned, so a second call finds it even if the test has not begun.
  autoDelayTestRunning_ = true;
  std::weak_ptr<bool> alive = alive_;
  async::spawn([this, alive]() -> QCoro::Task<> {
    if (auto a = alive.lock(); !a || !*a) co_return;
    co_await runAutoDelayTest();
  });
}

QCoro::Task<> HomeSubscriptionLoader::runAutoDelayTest() {
  auto alive = alive_;
  try {
    auto& sink = profileSink();
    if (shown() && signedIn() && sink.isInitialized() && c_.read(subscriptionStatusProvider).valid) {
      auto groups = sink.currentGroups();
      if (groups.empty()) {
        co_await sink.updateGroups(1);
        // The update is a wait, so the loader and the page are checked again before the groups are
        // read.
        groups = *alive && shown() ? sink.currentGroups() : std::vector<Group>{};
      }
      std::optional<QString> selected;
      for (const auto& p : sink.profiles())
        if (sink.currentProfileId() == p.id) selected = p.currentGroupName;
      if (const auto group = *alive ? preferredDelayTestGroup(selected, groups) : std::nullopt) {
        const auto proxies = selectableDelayTestProxies(group->all);
        if (!proxies.empty()) {
          // Set before the wait, so a test that fails is not repeated until a payment or login
          // resets it. When no group or proxy was found it stays unset and a later run tries
          // again.
          autoDelayTestDone_ = true;
          co_await sink.delayTest(proxies, group->testUrl);
        }
      }
    }
  } catch (...) {
    panelWarn(QStringLiteral("延迟测试失败: ") + failureTextOf(std::current_exception()));
  }
  if (*alive) autoDelayTestRunning_ = false;
}

// ---------------------------------------------------------------------------

HomePageLoader::HomePageLoader(state::Container& c, std::function<bool()> isShown, std::function<void(bool)> setLoading)
    : c_(c), isShown_(isShown), setLoading_(setLoading), loader_(c, std::move(isShown), std::move(setLoading)) {
  watches_.push_back(c_.watch(panelRefreshSignalProvider, [this](const PanelRefreshSignal& s) { pass(s); }));
  watches_.push_back(
      c_.watch(state::groupsProvider, [this](const std::vector<Group>&) { loader_.tryDismissLoading(); }));
  // The watch is set up before the current signal is read, so no signal is lost in between; pass
  // drops the repeat if both deliver the same tick.
  pass(c_.read(panelRefreshSignalProvider));
  std::weak_ptr<bool> alive = alive_;
  coldStartTimer_ = clock().schedule(kColdStartCheckMs, [this, alive] {
    if (auto a = alive.lock(); !a || !*a) return;
    coldStartTimer_.reset();
    const auto token = ApiService::instance().token();
    const PanelRefreshSignal s = c_.read(panelRefreshSignalProvider);
    // A tick that is still 0 means that no signal has come since the start. Only then, with the
    // page shown and a token held, is a forced check run.
    if (!isShown_ || !isShown_() || !token || token->isEmpty() || s.tick != 0) return;
    panelLog(QStringLiteral("[订阅更新] 启动信号缺失，触发冷启动兜底检查"));
    auto* loader = &loader_;
    async::spawn([loader, alive]() -> QCoro::Task<> {
      // The page may go between the spawn and the start of the task, so the flag is read again
      // before the loader pointer is used.
      if (auto a = alive.lock(); a && *a) co_await loader->checkAndLoad(true);
    });
  });
}

HomePageLoader::~HomePageLoader() {
  *alive_ = false;
  if (coldStartTimer_) clock().cancel(*coldStartTimer_);
  watches_.clear();
}

void HomePageLoader::pass(const PanelRefreshSignal& signal) {
  // Tick 0 means nothing was raised, and an equal tick was already handled: ticks 0, 1, 1, 2 lead
  // to two runs, for 1 and 2.
  if (signal.tick == 0 || signal.tick == lastTick_) return;
  lastTick_ = signal.tick;
  auto* loader = &loader_;
  std::weak_ptr<bool> alive = alive_;
  async::spawn([loader, alive, signal]() -> QCoro::Task<> {
    if (auto a = alive.lock(); a && *a) co_await loader->handlePanelRefresh(signal);
  });
}

void HomePageLoader::firstFrame() {
  // The signal raised before the page was made was passed on when the page started
  // watching: the same tick again would run a second forced sync of the same sign-in.
  pass(c_.read(panelRefreshSignalProvider));
  const auto token = ApiService::instance().token();
  if (!token || token->isEmpty()) {
    // Without a session no load will follow that could remove the mask, so it is taken off here.
    if (setLoading_) setLoading_(false);
    return;
  }
  loader_.tryDismissLoading();
}

}  // namespace qor::panel

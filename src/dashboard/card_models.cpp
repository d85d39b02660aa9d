#include "dashboard/card_models.h"

#include "dashboard/dashboard_rules.h"

#include <QPointer>
#include <QTimer>
#include <QVariantMap>

#include "actions/action_cells.h"
#include "actions/view_cells.h"
#include "base/async.h"
#include "base/clock.h"
#include "base/failure.h"
#include "l10n/app_localizations.h"
#include "panel/api_service.h"
#include "panel/panel_cells.h"
#include "panel/profile_sync.h"
#include "panel/session.h"
#include "shell/global_state.h"
#include "shell/presenter.h"
#include "state/cells/app_state_cells.h"
#include "storage/preferences.h"
#include "view/view_context.h"

namespace qor::dashboard {

namespace {

state::Container* contextContainer() { return view::ViewContext::instance().container(); }

QString toneName(CardTone tone) {
  switch (tone) {
    case CardTone::warning:
      return QStringLiteral("warning");
    case CardTone::error:
      return QStringLiteral("error");
    case CardTone::accent:
      break;
  }
  return QStringLiteral("accent");
}

QString buttonKindName(CardButton kind) {
  switch (kind) {
    case CardButton::resetTraffic:
      return QStringLiteral("resetTraffic");
    case CardButton::nextPeriod:
      return QStringLiteral("nextPeriod");
    case CardButton::renewOrBuy:
      break;
  }
  return QStringLiteral("renewOrBuy");
}

void showCardNotice(const QString& text, bool error) {
  auto& context = view::ViewContext::instance();
  if (auto* presenter = context.presenter()) {
    async::spawn([presenter = QPointer<shell::QmlPresenter>(presenter), text, error]() -> QCoro::Task<> {
      if (presenter) co_await presenter->showNotice(shell::NoticeRequest{text, {}, false, error});
    });
    return;
  }
  context.notify(text);
}

}  // namespace

// ---------------------------------------------------------------------------
// Subscription card

SubscriptionCardSources panelCardSources() {
  SubscriptionCardSources s;
  s.hasToken = [] { return panel::ApiService::instance().token().has_value(); };
  s.refresh = [](bool visible) -> QCoro::Task<> {
    state::Container* c = contextContainer();
    if (!c) co_return;
    co_await panel::PanelAction::refreshPanelDataSilently(*c, visible, visible, false, !visible);
  };
  s.isSessionEnded = [](const std::exception_ptr& e) { return panel::isSessionInvalidApiError(e); };
  s.sessionEnded = [] { return panel::navigateToLoginAfterSessionExpired(); };
  s.confirmNextPeriod = []() -> QCoro::Task<bool> {
    const auto answer = co_await shell::GlobalState::instance().showMessage(
        l10n().advanceNextPeriodMessage(), l10n().advanceNextPeriodTitle(), l10n().confirmAdvanceNextPeriod(), true);
    co_return answer.value_or(false);
  };
  s.startNextPeriod = [] { return panel::ApiService::instance().startNextSubscriptionPeriod(); };
  s.refetchSubscription = []() -> QCoro::Task<> {
    if (state::Container* c = contextContainer()) co_await panel::SubscribeInfoState::fetchSubscribeInfo(*c, true);
  };
  s.notice = showCardNotice;
  s.openPlans = [] { view::ViewContext::instance().actions()->toPage(QStringLiteral("plans")); };
  s.openPlanDetail = [](QObject* from, qint64 planId) {
    view::ViewContext::instance().actions()->openPlanDetail(from, planId);
  };
  return s;
}

SubscriptionCardModel::SubscriptionCardModel(QObject* parent) : view::PageModel(parent), sources_(panelCardSources()) {
  // The card is the model's parent in the view: the purchase starts from there.
  connect(this, &SubscriptionCardModel::resetTrafficRequested, this, [this](qint64 planId) {
    view::ViewContext::instance().actions()->buyTrafficReset(this->parent() ? this->parent() : this, planId);
  });
}

SubscriptionCardModel::SubscriptionCardModel(state::Container* container, SubscriptionCardSources sources,
                                             QObject* parent)
    : view::PageModel(container, nullptr, parent), sources_(std::move(sources)) {}

std::optional<SubscribeInfo> SubscriptionCardModel::info() const {
  if (!container()) return std::nullopt;
  return container()->read(panel::subscribeInfoProvider);
}

bool SubscriptionCardModel::storeShown() const {
  if (!container()) return true;
  const auto config = container()->read(actions::remoteConfigProvider);
  return !config || config->store != 0;
}

SubscriptionFacts SubscriptionCardModel::facts() const { return subscriptionFacts(info(), clock().nowMillis()); }

ActionSection SubscriptionCardModel::section() const {
  return actionSection(info(), clock().nowMillis(), storeShown(), width_);
}

void SubscriptionCardModel::setAvailableWidth(double width) {
  if (width == width_) return;
  width_ = width;
  emit changed();
}

QString SubscriptionCardModel::expiryValue() const {
  const ExpiryText e = dashboard::expiryText(info(), clock().nowMillis());
  return e.isKey ? l10n().text(e.text) : e.text;
}

QString SubscriptionCardModel::usedText() const {
  const SubscriptionFacts f = facts();
  return gigabytesText(f.used) + QStringLiteral(" / ") + gigabytesText(f.total);
}

QString SubscriptionCardModel::percentText() const { return QString::number(facts().percent) + QLatin1Char('%'); }
QString SubscriptionCardModel::progressTone() const { return toneName(facts().progressTone); }
QString SubscriptionCardModel::statusTone() const { return toneName(facts().statusTone); }

QString SubscriptionCardModel::resetDayText() const {
  const auto day = facts().resetDayShown;
  return day ? l10n().trafficResetDate(QString::number(*day)) : QString();
}

QVariantList SubscriptionCardModel::buttons() const {
  QVariantList out;
  for (const ActionButton& b : section().buttons) {
    const QString label =
        b.labelArgument ? l10n().remainingDaysPrefix(QString::number(*b.labelArgument)) : l10n().text(b.labelKey);
    const bool busy = b.kind == CardButton::nextPeriod && nextPeriodBusy_;
    out.push_back(QVariantMap{{QStringLiteral("kind"), buttonKindName(b.kind)},
                              {QStringLiteral("label"), label},
                              {QStringLiteral("icon"), b.icon},
                              {QStringLiteral("emphasize"), b.emphasize},
                              {QStringLiteral("busy"), busy}});
  }
  return out;
}

void SubscriptionCardModel::start() {
  if (started_) return;
  started_ = true;
  if (!container()) {
    // Nothing to load from: show the empty card rather than a spinner.
    loading_ = false;
    emit changed();
    return;
  }
  spawn([this](view::Alive alive) -> QCoro::Task<> {
    co_await loadDataIfNeeded();
    if (!alive) co_return;
    watch_ = container()->watch(panel::subscribeInfoProvider, [this](const std::optional<SubscribeInfo>& v) {
      emit changed();
      if (v) updateSubscriptionStatus();
    });
  });
}

void SubscriptionCardModel::retry() {
  if (!container()) return;
  spawn([this](view::Alive alive) { return fetchData(std::move(alive), false); });
}

QCoro::Task<> SubscriptionCardModel::loadDataIfNeeded() {
  if (!container() || !sources_.hasToken || !sources_.hasToken()) {
    loading_ = false;
    emit changed();
    co_return;
  }
  const bool cached = container()->read(panel::userInfoProvider) || container()->read(panel::subscribeInfoProvider);
  if (!cached) {
    co_await fetchData(false);
    co_return;
  }
  loading_ = false;
  error_.clear();
  emit changed();
  if (container()->read(panel::subscribeInfoProvider)) updateSubscriptionStatus();
  spawn([this](view::Alive alive) { return fetchData(std::move(alive), true); });
}

QCoro::Task<> SubscriptionCardModel::fetchData(bool silent) { return fetchData(alive(), silent); }

QCoro::Task<> SubscriptionCardModel::fetchData(view::Alive alive, bool silent) {
  state::Container* c = container();
  SubscriptionCardSources sources = sources_;
  if (!silent) {
    loading_ = true;
    error_.clear();
    emit changed();
  }
  std::exception_ptr failure;
  if (sources.hasToken && sources.hasToken()) {
    try {
      if (sources.refresh) co_await sources.refresh(!silent);
    } catch (...) {
      failure = std::current_exception();
    }
  }
  if (failure && sources.isSessionEnded && sources.isSessionEnded(failure)) {
    if (alive) {
      loading_ = false;
      emit changed();
    }
    if (sources.sessionEnded) co_await sources.sessionEnded();
    co_return;
  }
  if (!alive) co_return;
  // The load has ended, however it ended: the spinner never stays.
  loading_ = false;
  if (failure && !silent && !c->read(panel::userInfoProvider) && !c->read(panel::subscribeInfoProvider))
    error_ = failureText(failure, l10n().unknownNetworkError());
  if (!silent) updateSubscriptionStatus();
  emit changed();
}

void SubscriptionCardModel::updateSubscriptionStatus() {
  if (!container() || !container()->read(panel::subscribeInfoProvider)) return;
  // After the current frame, with the record as it is then.
  QTimer::singleShot(0, this, [this] {
    if (const auto now = container()->read(panel::subscribeInfoProvider))
      panel::syncSubscriptionStatus(*container(), *now);
  });
}

void SubscriptionCardModel::press(const QString& kind) {
  const SubscriptionFacts f = facts();
  if (kind == QStringLiteral("renewOrBuy")) {
    // The card is the model's parent in the view: the page opens from there.
    if (f.noPlan) {
      if (sources_.openPlans) sources_.openPlans();
    } else if (sources_.openPlanDetail) {
      sources_.openPlanDetail(parent() ? parent() : this, f.planId);
    }
  } else if (kind == QStringLiteral("resetTraffic")) {
    if (!f.noPlan) emit resetTrafficRequested(f.planId);
  } else if (kind == QStringLiteral("nextPeriod")) {
    if (nextPeriodBusy_) return;
    // One question and one request at a time: a press while either is out does nothing.
    run([this](view::Alive alive) { return runNextPeriod(std::move(alive)); });
  }
}

QCoro::Task<> SubscriptionCardModel::runNextPeriod() { return runNextPeriod(alive()); }

QCoro::Task<> SubscriptionCardModel::runNextPeriod(view::Alive alive) {
  state::Container* c = container();
  SubscriptionCardSources sources = sources_;
  if (nextPeriodBusy_ || !c) co_return;
  const bool yes = sources.confirmNextPeriod ? co_await sources.confirmNextPeriod() : false;
  if (!yes || !alive) co_return;
  nextPeriodBusy_ = true;
  emit changed();
  std::exception_ptr failure;
  try {
    if (sources.startNextPeriod) co_await sources.startNextPeriod();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) {
    if (const auto now = c->read(panel::subscribeInfoProvider))
      panel::SubscribeInfoState::updateSubscribeInfo(*c, withNewPeriod(*now));
    try {
      if (sources.refetchSubscription) co_await sources.refetchSubscription();
    } catch (...) {
    }
    if (sources.notice) sources.notice(l10n().advanceNextPeriodSuccess(), false);
  } else if (sources.isSessionEnded && sources.isSessionEnded(failure)) {
    if (sources.sessionEnded) co_await sources.sessionEnded();
  } else if (sources.notice) {
    sources.notice(panel::loadFailureText(failure, l10n().advanceNextPeriodFailed()), true);
  }
  if (!alive) co_return;
  nextPeriodBusy_ = false;
  emit changed();
}

// ---------------------------------------------------------------------------
// Notice bar

NoticeBarModel::NoticeBarModel(QObject* parent) : NoticeBarModel(contextContainer(), parent) {}

NoticeBarModel::NoticeBarModel(state::Container* container, QObject* parent) : QObject(parent), container_(container) {
  if (!container_) return;
  watches_.push_back(container_->watch(panel::clientNoticesProvider, [this](const auto&) { applyNotices(); }));
  watches_.push_back(container_->watch(actions::dashboardUiActiveProvider, [this](bool) { syncMoving(); }));
  applyNotices();
  syncMoving();
}

void NoticeBarModel::applyNotices() {
  const auto notices = container_->read(panel::clientNoticesProvider);
  if (notices.isLoading()) return;
  QString next;
  if (notices.hasData() && notices.value) next = noticeBarText(*notices.value);
  // The same text again keeps the line where it is.
  if (next == text_ && !firstLoad_) return;
  text_ = next;
  firstLoad_ = false;
  ++generation_;
  emit textChanged();
  syncMoving();
}

void NoticeBarModel::syncMoving() {
  const bool now = container_ && !text_.isEmpty() && container_->read(actions::dashboardUiActiveProvider);
  if (now == moving_) return;
  moving_ = now;
  emit movingChanged();
}

void NoticeBarModel::setTextWidth(double width) {
  if (width == textWidth_) return;
  textWidth_ = width;
  emit cycleChanged();
}

// ---------------------------------------------------------------------------
// Check-in

CheckinSources panelCheckinSources() {
  CheckinSources s;
  s.checkIn = [] { return panel::ApiService::instance().checkIn(); };
  s.writePreference = [](QString key, QString value) {
    return Preferences::instance().setString(std::move(key), std::move(value));
  };
  s.isSessionEnded = [](const std::exception_ptr& e) { return panel::isSessionInvalidApiError(e); };
  s.sessionEnded = [] { return panel::navigateToLoginAfterSessionExpired(); };
  return s;
}

CheckinModel::CheckinModel(QObject* parent) : view::PageModel(parent), sources_(panelCheckinSources()) {}

CheckinModel::CheckinModel(CheckinSources sources, QObject* parent)
    : view::PageModel(nullptr, nullptr, parent), sources_(std::move(sources)) {}

void CheckinModel::setKey(const QString& key) {
  if (key == key_) return;
  key_ = key;
  emit changed();
}

QString CheckinModel::phaseName() const {
  switch (phase_) {
    case CheckinPhase::busy:
      return QStringLiteral("busy");
    case CheckinPhase::failed:
      return QStringLiteral("failed");
    case CheckinPhase::done:
      return QStringLiteral("done");
    case CheckinPhase::ready:
      break;
  }
  return QStringLiteral("ready");
}

void CheckinModel::checkIn() {
  run([this](view::Alive alive) { return attempt(std::move(alive)); });
}

QCoro::Task<> CheckinModel::attempt() { return attempt(alive()); }

QCoro::Task<> CheckinModel::attempt(view::Alive alive) {
  if (phase_ == CheckinPhase::busy || phase_ == CheckinPhase::done || !sources_.checkIn) co_return;
  // What the success needs once the dialog may be gone.
  const QString key = key_;
  CheckinSources sources = sources_;
  phase_ = CheckinPhase::busy;
  emit changed();
  std::optional<QString> answer;
  std::exception_ptr failure;
  try {
    answer = co_await sources.checkIn();
  } catch (...) {
    failure = std::current_exception();
  }
  if (answer) {
    // Stored even when the dialog was closed meanwhile: the check-in did happen.
    const QString today = localDateText(clock().nowMillis());
    if (sources.writePreference && !key.isEmpty())
      async::spawn([sources, key, today]() -> QCoro::Task<> { co_await sources.writePreference(key, today); });
    if (!alive) co_return;
    phase_ = CheckinPhase::done;
    message_ = *answer;
    emit changed();
    co_return;
  }
  if (sources.isSessionEnded && sources.isSessionEnded(failure)) {
    if (alive) {
      phase_ = CheckinPhase::ready;
      emit changed();
    }
    if (sources.sessionEnded) co_await sources.sessionEnded();
    co_return;
  }
  if (!alive) co_return;
  phase_ = CheckinPhase::failed;
  message_ = failureText(failure, l10n().unknownNetworkError());
  emit changed();
}

// ---------------------------------------------------------------------------
// Network cards

NetworkCardsModel::NetworkCardsModel(QObject* parent) : NetworkCardsModel(contextContainer(), parent) {}

NetworkCardsModel::NetworkCardsModel(state::Container* container, QObject* parent)
    : QObject(parent), container_(container) {
  if (!container_) return;
  watches_.push_back(container_->watch(actions::networkDetectionProvider, [this](const auto&) { emit changed(); }));
  watches_.push_back(container_->watch(state::localIpProvider, [this](const auto&) { emit changed(); }));
}

bool NetworkCardsModel::hasIp() const {
  return container_ && container_->read(actions::networkDetectionProvider).ipInfo.has_value();
}

QString NetworkCardsModel::ip() const {
  if (!container_) return {};
  const auto& info = container_->read(actions::networkDetectionProvider).ipInfo;
  return info ? info->ip : QString();
}

QString NetworkCardsModel::flag() const {
  if (!container_) return {};
  const auto& info = container_->read(actions::networkDetectionProvider).ipInfo;
  return info ? countryFlag(info->countryCode) : QString();
}

QString NetworkCardsModel::detection() const {
  if (!container_) return QStringLiteral("timeout");
  const auto state = container_->read(actions::networkDetectionProvider);
  if (state.ipInfo) return QStringLiteral("ip");
  return state.isLoading ? QStringLiteral("loading") : QStringLiteral("timeout");
}

QString NetworkCardsModel::localState() const {
  if (!container_) return QStringLiteral("loading");
  const auto ip = container_->read(state::localIpProvider);
  if (!ip) return QStringLiteral("loading");
  return ip->isEmpty() ? QStringLiteral("none") : QStringLiteral("address");
}

QString NetworkCardsModel::localIp() const {
  if (!container_) return {};
  return container_->read(state::localIpProvider).value_or(QString());
}

void NetworkCardsModel::showTip() {
  async::spawn([]() -> QCoro::Task<> {
    co_await shell::GlobalState::instance().showMessage(l10n().detectionTip(), l10n().tip(), {}, false);
  });
}

}  // namespace qor::dashboard

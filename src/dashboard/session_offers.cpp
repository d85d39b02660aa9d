#include "dashboard/session_offers.h"

#include "base/async.h"
#include "dashboard/dashboard_rules.h"
#include "l10n/app_localizations.h"
#include "panel/config_service.h"
#include "panel/notice_client.h"
#include "panel/panel_cells.h"
#include "storage/preferences.h"

namespace qor::dashboard {

OfferFlags& offerFlags() {
  static OfferFlags flags;
  return flags;
}

void resetDashboardFlags() { offerFlags() = OfferFlags{}; }

OfferSources panelOfferSources(std::function<QCoro::Task<>(QString, QString)> showNotice,
                               std::function<void(QString)> showCheckin) {
  OfferSources s;
  s.loadNotices = [](state::Container& c) { return panel::ClientNotices::refresh(c); };
  s.hasReadNoticeToday = [](QString scope) { return panel::hasReadNoticePopupToday(std::move(scope)); };
  s.markNoticeReadToday = [](QString scope) { return panel::markNoticePopupReadToday(std::move(scope)); };
  s.showNotice = std::move(showNotice);
  s.remoteConfig = [] { return panel::ConfigService::instance().currentConfig(); };
  s.ensureRemoteConfig = [] { return panel::ConfigService::instance().ensureOssConfigLoaded(); };
  s.readPreference = [](QString key) { return Preferences::instance().getString(std::move(key)); };
  s.showCheckin = std::move(showCheckin);
  return s;
}

struct SessionOffers::State {
  state::Container* container = nullptr;
  OfferSources sources;
  bool shown = true;
  std::optional<TimerId> checkinTimer;
  // Wakes the waits still under way when the page goes.
  std::vector<std::function<void()>> wakers;

  void wakeAll() {
    auto wake = std::move(wakers);
    wakers.clear();
    for (auto& w : wake) w();
  }
};

namespace {

using StatePtr = std::shared_ptr<SessionOffers::State>;

// The client notices once they are no longer loading; throws when they failed.
// While the page goes away the wait ends with an empty list.
QCoro::Task<std::vector<Json>> settledNotices(StatePtr s) {
  using Notices = state::AsyncValue<std::vector<Json>>;
  Notices now = s->container->read(panel::clientNoticesProvider);
  if (now.isLoading()) {
    async::Shared<Notices> settled;
    auto watch = s->container->watch(panel::clientNoticesProvider, [settled](const Notices& v) mutable {
      if (!v.isLoading()) settled.resolve(v);
    });
    s->wakers.push_back([settled]() mutable { settled.resolve(Notices::data({})); });
    now = co_await settled;
  }
  if (now.hasError()) throw std::runtime_error(now.error.toStdString());
  co_return now.value.value_or(std::vector<Json>{});
}

// The subscription record, waiting at most 5 s for the first one when there is none.
QCoro::Task<std::optional<SubscribeInfo>> subscriptionWithin(StatePtr s, std::int64_t limitMs) {
  auto info = s->container->read(panel::subscribeInfoProvider);
  if (info) co_return info;
  async::Shared<std::optional<SubscribeInfo>> first;
  auto watch =
      s->container->watch(panel::subscribeInfoProvider, [first](const std::optional<SubscribeInfo>& v) mutable {
        if (v) first.resolve(v);
      });
  const TimerId limit = clock().schedule(limitMs, [first]() mutable { first.resolve(std::nullopt); });
  s->wakers.push_back([first]() mutable { first.resolve(std::nullopt); });
  info = co_await first;
  clock().cancel(limit);
  co_return info;  // the listener closes with `watch`
}

QString textField(const Json& notice, const char* name) {
  const auto it = notice.find(name);
  if (it == notice.end() || !it->is_string()) return {};
  return QString::fromStdString(it->get<std::string>());
}

QCoro::Task<> noticeFlow(StatePtr s) {
  auto& flags = offerFlags();
  if (flags.noticeHandled || !s->sources.hasReadNoticeToday) co_return;
  const auto user = s->container->read(panel::userInfoProvider);
  const QString scope = noticeScope(user ? user->email : QString());
  const bool readToday = co_await s->sources.hasReadNoticeToday(scope);
  if (readToday) {
    flags.noticeHandled = true;
    co_return;
  }
  const std::vector<Json> notices = co_await settledNotices(s);
  if (!s->shown || notices.empty()) {
    flags.noticeHandled = true;
    co_return;
  }
  const Json& newest = notices.front();
  const bool titled = newest.contains("title") && newest["title"].is_string();
  const QString title = titled ? textField(newest, "title") : l10n().noticeCenter();
  const QString content = textField(newest, "content");
  flags.noticeHandled = true;
  if (s->sources.showNotice) co_await s->sources.showNotice(title, content);
  if (!s->sources.markNoticeReadToday) co_return;
  try {
    co_await s->sources.markNoticeReadToday(scope);
  } catch (...) {
    // Not recorded: the pop-up may come again on a later run today.
  }
}

QCoro::Task<> checkinFlow(StatePtr s) {
  auto& flags = offerFlags();
  if (!s->sources.remoteConfig) co_return;
  if (!s->sources.remoteConfig() && s->sources.ensureRemoteConfig) co_await s->sources.ensureRemoteConfig();
  const auto config = s->sources.remoteConfig();
  if (!config || !s->shown) co_return;
  if (flags.checkinHandled) co_return;
  if (config->checkIn != 1) {
    flags.checkinHandled = true;
    co_return;
  }
  const auto info = co_await subscriptionWithin(s, kSubscriptionWaitMs);
  if (!s->shown) co_return;
  if (!info || !checkinAllowed(info->expiredAt, clock().nowMillis())) {
    flags.checkinHandled = true;
    co_return;
  }
  const auto user = s->container->read(panel::userInfoProvider);
  const QString key = checkinKey(user ? user->email : QString());
  const QString today = localDateText(clock().nowMillis());
  std::optional<QString> stored;
  if (s->sources.readPreference) stored = co_await s->sources.readPreference(key);
  if (stored == today) {
    flags.checkinHandled = true;
    co_return;
  }
  if (!s->shown) co_return;
  flags.checkinHandled = true;
  s->checkinTimer = clock().schedule(kCheckinDelayMs, [weak = std::weak_ptr(s), key] {
    const auto state = weak.lock();
    if (!state) return;
    state->checkinTimer.reset();
    if (state->shown && state->sources.showCheckin) state->sources.showCheckin(key);
  });
}

}  // namespace

SessionOffers::SessionOffers(state::Container& c, OfferSources sources) : s_(std::make_shared<State>()) {
  s_->container = &c;
  s_->sources = std::move(sources);
}

SessionOffers::~SessionOffers() { close(); }

void SessionOffers::start() {
  // Sign-in empties the notices: the session's first page asks for them again.
  auto& flags = offerFlags();
  if (!flags.noticesLoaded && s_->sources.loadNotices) {
    flags.noticesLoaded = true;
    async::spawn([s = s_]() -> QCoro::Task<> { co_await s->sources.loadNotices(*s->container); });
  }
  // The two flows run side by side; neither waits for the other.
  async::spawn([this]() -> QCoro::Task<> { co_await runNotice(); });
  async::spawn([this]() -> QCoro::Task<> { co_await runCheckin(); });
}

void SessionOffers::close() {
  if (!s_->shown) return;
  s_->shown = false;
  if (s_->checkinTimer) clock().cancel(*std::exchange(s_->checkinTimer, std::nullopt));
  s_->wakeAll();
}

bool SessionOffers::checkinPending() const { return s_->checkinTimer.has_value(); }

QCoro::Task<> SessionOffers::runNotice() {
  // The flow keeps its state alive itself: the page may go while it waits.
  StatePtr s = s_;
  try {
    co_await noticeFlow(s);
  } catch (...) {
    // Any failure ends the offer silently; the flag keeps what it had.
  }
}

QCoro::Task<> SessionOffers::runCheckin() {
  StatePtr s = s_;
  try {
    co_await checkinFlow(s);
  } catch (...) {
  }
}

}  // namespace qor::dashboard

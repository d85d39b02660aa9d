#pragma once
// Keeps the panel subscription profile in step with the panel while the home page
// is shown: one run at a time, requests during a run folded into one forced re-run,
// a loading mask while no proxies exist (hidden after 90 s at the latest), and one
// automatic delay test per sign-in or payment.

#include <functional>
#include <memory>
#include <vector>
#include <optional>

#include <QCoro/QCoroTask>

#include "base/clock.h"
#include "models/profile.h"
#include "models/runtime.h"
#include "panel/panel_cells.h"

namespace qor::panel {

class HomeSubscriptionLoader {
 public:
  static constexpr qint64 kRunLimitMs = 90000;
  static constexpr qint64 kMaskLimitMs = 90000;

  HomeSubscriptionLoader(state::Container& c, std::function<bool()> isShown, std::function<void(bool)> setLoading);
  ~HomeSubscriptionLoader();

  QCoro::Task<> checkAndLoad(bool force = false);
  QCoro::Task<> handlePanelRefresh(PanelRefreshSignal signal);
  void tryDismissLoading();

  bool hasLoadedOnce() const { return hasLoadedOnce_; }
  bool isChecking() const { return isChecking_; }
  bool autoDelayTestDone() const { return autoDelayTestDone_; }

 private:
  QCoro::Task<> runCheckAndLoad(bool force);
  QCoro::Task<std::optional<SubscribeResponse>> resolveSubscribeResponse(bool force);
  bool persistSubscribeInfo(const SubscribeInfo& info);
  QCoro::Task<> syncProfileNodes(QString link, bool force);
  bool shouldDownloadNodes(const Profile& profile, bool force) const;
  // The steps that may still run after the loader went with its page: they reach
  // nothing of it.
  static QCoro::Task<> updateSubscriptionProfile(QString link, Profile profile);
  static QCoro::Task<> createSubscriptionProfile(QString link);
  static QCoro::Task<> refreshCampusHostsAfterNodeSync();
  static QCoro::Task<> deleteSubscriptionProfile();
  static QCoro::Task<> applyCurrentQuietly(bool force = true);
  QCoro::Task<> handleMissingSubscribeUrl(bool force);
  QCoro::Task<bool> tryLocalProfileUrl(bool force);
  QCoro::Task<> handleSubscribeApiFailure(bool force);
  void notifyLoadFailure(const QString& text);
  void scheduleLoadingSafetyTimeout();
  void cancelLoadingSafetyTimer();
  void queueAutoDelayTest();
  QCoro::Task<> runAutoDelayTest();
  bool shown() const { return isShown_ && isShown_(); }
  bool groupsLoaded() const;
  bool signedIn() const;
  PanelRefreshSignal currentSignal() const;

  state::Container& c_;
  std::function<bool()> isShown_;
  std::function<void(bool)> setLoading_;
  bool hasLoadedOnce_ = false;
  bool isChecking_ = false;
  bool pendingForcedCheck_ = false;
  bool autoDelayTestRunning_ = false;
  bool autoDelayTestDone_ = false;
  std::optional<TimerId> loadingSafetyTimer_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The home page's side of the loader: it passes every panel refresh signal with a
// new tick on (the one present when it starts among them; after the first frame it
// looks once more, for a tick it has not seen yet), dismisses the mask after the first frame and whenever the proxy
// groups change, and six seconds after it was made, when the page is shown with a session and still no signal came,
// runs a forced check itself.
class HomePageLoader {
 public:
  static constexpr qint64 kColdStartCheckMs = 6000;

  HomePageLoader(state::Container& c, std::function<bool()> isShown, std::function<void(bool)> setLoading);
  ~HomePageLoader();

  void firstFrame();
  HomeSubscriptionLoader& loader() { return loader_; }

 private:
  void pass(const PanelRefreshSignal& signal);
  state::Container& c_;
  std::function<bool()> isShown_;
  std::function<void(bool)> setLoading_;
  HomeSubscriptionLoader loader_;
  qint64 lastTick_ = 0;
  std::vector<state::Subscription> watches_;
  std::optional<TimerId> coldStartTimer_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qor::panel

#pragma once
// The dashboard's two daily offers, made once per session: the newest notice as a
// pop-up once a day, and the daily check-in while the subscription runs. Two flags
// shared by every dashboard page of the process say whether each offer was handled
// this session; sign-in completion and the session clean-up clear them.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QCoro/QCoroTask>
#include <QString>

#include "base/clock.h"
#include "base/record.h"
#include "models/panel/remote_config.h"
#include "state/container.h"

namespace qor::dashboard {

struct OfferFlags {
  bool noticeHandled = false;
  bool checkinHandled = false;
  // The client notices were asked for this session (the notice bar and the pop-up
  // read them).
  bool noticesLoaded = false;
};
OfferFlags& offerFlags();
// Both offers may be made again and the notices are loaded anew (a new session
// began or the old one ended).
void resetDashboardFlags();

// What the offers reach outside the cells.
struct OfferSources {
  // Loads the client notices into their cell; it marks the cell loading before its
  // first wait, so the pop-up started after it waits for the answer.
  std::function<QCoro::Task<>(state::Container&)> loadNotices;
  std::function<QCoro::Task<bool>(QString scope)> hasReadNoticeToday;
  std::function<QCoro::Task<bool>(QString scope)> markNoticeReadToday;
  // Shows the notice; ends when it is closed, however it was closed.
  std::function<QCoro::Task<>(QString title, QString content)> showNotice;
  std::function<std::shared_ptr<const RemoteConfig>()> remoteConfig;
  std::function<QCoro::Task<>()> ensureRemoteConfig;
  std::function<QCoro::Task<std::optional<QString>>(QString key)> readPreference;
  // Opens the check-in dialog, which records the day under the key itself.
  std::function<void(QString key)> showCheckin;
};

// The application's own sources: the panel's notice records, the remote
// configuration, the preferences; the two dialogs are the page's.
OfferSources panelOfferSources(std::function<QCoro::Task<>(QString, QString)> showNotice,
                               std::function<void(QString)> showCheckin);

// One dashboard page's run of the offers. start() after the page's first frame
// (the first page of a session loads the notices first);
// close() (or destruction) when the page goes: flows still waiting then stop, and a
// check-in due within its last 800 ms is not shown.
class SessionOffers {
 public:
  SessionOffers(state::Container& c, OfferSources sources);
  ~SessionOffers();
  SessionOffers(const SessionOffers&) = delete;
  SessionOffers& operator=(const SessionOffers&) = delete;

  void start();
  void close();
  bool checkinPending() const;

  // The flows, awaitable for tests; each ends silently on any failure.
  QCoro::Task<> runNotice();
  QCoro::Task<> runCheckin();

  // What the flows share; they keep it alive while they wait.
  struct State;

 private:
  std::shared_ptr<State> s_;
};

}  // namespace qor::dashboard

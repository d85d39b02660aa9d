#pragma once
// Engine events and the channel's state turned into the runtime cells: log lines
// into `logsProvider` (masked), connections into `requestsProvider`, delays into
// the delay cell behind `getDelayProvider`, geo-update progress into
// `isUpdatingProvider` with its notices, and the channel's state into
// `coreStatusProvider`. Notices and the provider refresh after a `loaded` event
// belong to the layers above; they come in as hooks.

#include <functional>

#include <QObject>
#include <QString>

#include "engine/core_events.h"
#include "models/setup_state.h"
#include "state/container.h"

namespace qor::engine {

class CoreManager;

// The delay map with the delay stored for its URL and proxy: a positive value as
// 0.3 times the value, rounded to the nearest integer but never below 1 (0 means a
// test is running); 0, a negative value and no value unchanged. The map is returned as it was when it already holds
// that value.
DelayMap withDelay(DelayMap map, const Delay& delay);

class CoreStateAdapter final : public QObject, public CoreEventListener {
  Q_OBJECT
 public:
  struct Hooks {
    std::function<void(const QString&)> notify;          // a short notice to the user
    std::function<void(const QString&)> providerLoaded;  // a provider finished loading
  };

  explicit CoreStateAdapter(state::Container& container, Hooks hooks = {}, QObject* parent = nullptr);

  // Listens to the manager's events and channel until the adapter or the manager goes.
  void attach(CoreManager& manager);

  void onLog(const Log& log) override;
  void onDelay(const Delay& delay) override;
  void onRequest(const TrackerInfo& connection) override;
  void onLoaded(const QString& providerName) override;
  void onCrash(const QString& cause) override;
  void onGeoUpdate(const GeoUpdateEvent& update) override;
  void onConnectionChanged(bool connected);

 private:
  void notify(const QString& text) const;

  state::Container& container_;
  Hooks hooks_;
};

}  // namespace qor::engine

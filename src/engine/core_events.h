#pragma once
// Engine events, read once and handed to every listener by kind. The state layer
// connects a listener that turns them into its cells (logs, requests, delays,
// geo-update notices, the provider-updating flag).

#include <functional>
#include <optional>
#include <vector>

#include <QString>

#include "base/enums.h"
#include "base/record.h"
#include "models/core_params.h"
#include "models/runtime.h"

namespace qor::engine {

// The content of a geo-update event.
struct GeoUpdateEvent {
  QOR_RECORD(GeoUpdateEvent)
  QString type;
  bool updating = false;
  bool skipped = false;
  std::optional<QString> error;
  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(type, "type"), QOR_FIELD(updating, "updating"), QOR_FIELD(skipped, "skipped"),
                      QOR_FIELD(error, "error")};
  }
};

// One method per event kind, each given the event's content as its record.
class CoreEventListener {
 public:
  virtual ~CoreEventListener() = default;
  virtual void onLog(const Log& /*log*/) {}
  virtual void onDelay(const Delay& /*delay*/) {}
  virtual void onRequest(const TrackerInfo& /*connection*/) {}
  virtual void onLoaded(const QString& /*providerName*/) {}
  virtual void onCrash(const QString& /*cause*/) {}
  virtual void onGeoUpdate(const GeoUpdateEvent& /*update*/) {}
};

// A listener made of callbacks, for owners that prefer to connect functions.
struct CoreEventCallbacks final : CoreEventListener {
  std::function<void(const Log&)> log;
  std::function<void(const Delay&)> delay;
  std::function<void(const TrackerInfo&)> request;
  std::function<void(const QString&)> loaded, crash;
  std::function<void(const GeoUpdateEvent&)> geoUpdate;
  void onLog(const Log& d) override {
    if (log) log(d);
  }
  void onDelay(const Delay& d) override {
    if (delay) delay(d);
  }
  void onRequest(const TrackerInfo& d) override {
    if (request) request(d);
  }
  void onLoaded(const QString& n) override {
    if (loaded) loaded(n);
  }
  void onCrash(const QString& c) override {
    if (crash) crash(c);
  }
  void onGeoUpdate(const GeoUpdateEvent& g) override {
    if (geoUpdate) geoUpdate(g);
  }
};

class CoreEventDispatcher {
 public:
  void addListener(CoreEventListener* l);
  void removeListener(CoreEventListener* l);

  // Reads one event {"type", "data"}, then its content as the record of its kind,
  // and passes that to every listener in the order they were added. An event that
  // cannot be read is logged and dropped (returns false); content that cannot be
  // read is logged and reaches no listener; a listener that fails is logged and
  // the next one still gets the event. Returns whether the event itself was read.
  bool dispatch(const Json& event);

 private:
  std::vector<CoreEventListener*> listeners_;
};

}  // namespace qor::engine

/*
 * Turns one engine event in JSON into calls on the registered listeners. dispatch reads the
 * envelope, readContent decodes the payload once and binds it into a function, and that function
 * runs for the listeners in turn, so they share one decoded record. The list holds plain pointers
 * it does not own: a listener has to be removed before it is destroyed.
 */
#include "engine/core_events.h"

#include <algorithm>

#include "engine/engine_log.h"

namespace qor::engine {

void CoreEventDispatcher::addListener(CoreEventListener* l) { listeners_.push_back(l); }

void CoreEventDispatcher::removeListener(CoreEventListener* l) {
  // Drops every entry equal to l, so a listener added twice is gone after one call; an unknown
  // pointer changes nothing.
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), l), listeners_.end());
}

namespace {
using Delivery = std::function<void(CoreEventListener&)>;

// The content read once, as the call that hands it to one listener.
Delivery readContent(const CoreEvent& e) {
  switch (e.type) {
    case CoreEventType::log:
      return [v = fromJson<Log>(e.data)](CoreEventListener& l) { l.onLog(v); };
    case CoreEventType::delay:
      return [v = fromJson<Delay>(e.data)](CoreEventListener& l) { l.onDelay(v); };
    case CoreEventType::request:
      return [v = fromJson<TrackerInfo>(e.data)](CoreEventListener& l) { l.onRequest(v); };
    case CoreEventType::loaded:
      return [v = JsonCodec<QString>::read(e.data)](CoreEventListener& l) { l.onLoaded(v); };
    case CoreEventType::crash:
      // A crash event may come without a cause; null then reads as "core done", the same text
      // CoreProcess uses for an exit with code 0.
      return [v = e.data.is_null() ? QStringLiteral("core done")
                                   : JsonCodec<QString>::read(e.data)](CoreEventListener& l) { l.onCrash(v); };
    case CoreEventType::geoUpdate:
      return [v = fromJson<GeoUpdateEvent>(e.data)](CoreEventListener& l) { l.onGeoUpdate(v); };
  }
  return {};
}

void logNotHandled(CoreEventType t, const std::exception& x) {
  const auto kind = enumJsonName(t);
  log(LogLevel::warning, QStringLiteral("[engine] %1 event not handled: %2")
                             .arg(QString::fromUtf8(kind.data(), qsizetype(kind.size())), QString::fromUtf8(x.what())));
}
}  // namespace

bool CoreEventDispatcher::dispatch(const Json& event) {
  CoreEvent e;
  try {
    e = fromJson<CoreEvent>(event);
  } catch (const std::exception& x) {
    log(LogLevel::warning, QStringLiteral("[engine] unreadable event: %1").arg(QString::fromUtf8(x.what())));
    return false;
  }
  Delivery deliver;
  try {
    deliver = readContent(e);
  } catch (const std::exception& x) {
    logNotHandled(e.type, x);
    // Still true: the result speaks of the envelope, which was read, and not of its content.
    return true;
  }
  const auto listeners = listeners_;  // a listener may remove itself
  for (CoreEventListener* l : listeners) {
    try {
      deliver(*l);
    } catch (const std::exception& x) {
      logNotHandled(e.type, x);
    }
  }
  return true;
}

}  // namespace qor::engine

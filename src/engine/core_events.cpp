#include "engine/core_events.h"

#include <algorithm>

#include "engine/engine_log.h"

namespace qor::engine {

void CoreEventDispatcher::addListener(CoreEventListener* l) { listeners_.push_back(l); }

void CoreEventDispatcher::removeListener(CoreEventListener* l) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), l), listeners_.end());
}

namespace {
QString textData(const Json& data) {
  if (!data.is_string()) jsonTypeFail(data, "String");
  return toQString(data.get<std::string>());
}
}  // namespace

bool CoreEventDispatcher::dispatch(const Json& event) {
  CoreEventType type;
  Json data;
  try {
    if (!event.is_object()) jsonTypeFail(event, "Map");
    const auto t = event.find("type");
    if (t == event.end() || !t->is_string()) jsonFail("event without a type");
    type = enumFromJson<CoreEventType>(t->get<std::string>());
    const auto d = event.find("data");
    data = d != event.end() ? *d : Json(nullptr);
  } catch (const std::exception& e) {
    log(LogLevel::warning, QStringLiteral("[engine] unreadable event: %1").arg(QString::fromUtf8(e.what())));
    return false;
  }
  const auto listeners = listeners_;  // a listener may remove itself
  for (CoreEventListener* l : listeners) {
    try {
      switch (type) {
        case CoreEventType::log: l->onLog(data); break;
        case CoreEventType::delay: l->onDelay(data); break;
        case CoreEventType::request: l->onRequest(data); break;
        case CoreEventType::loaded: l->onLoaded(textData(data)); break;
        case CoreEventType::crash: l->onCrash(data.is_null() ? QStringLiteral("core done") : textData(data)); break;
        case CoreEventType::geoUpdate: l->onGeoUpdate(fromJson<GeoUpdateEvent>(data)); break;
      }
    } catch (const std::exception& e) {
      log(LogLevel::warning, QStringLiteral("[engine] %1 event not handled: %2")
                                 .arg(QString::fromUtf8(enumJsonName(type).data()), QString::fromUtf8(e.what())));
    }
  }
  return true;
}

}  // namespace qor::engine

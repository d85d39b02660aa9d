#include "engine/core_state_adapter.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "common/masking.h"
#include "engine/core_manager.h"
#include "engine/engine_log.h"
#include "l10n/app_localizations.h"
#include "models/clash_config.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/family_cells.h"

namespace qor::engine {

namespace {
// The bounded list with one more entry, as a new list so that watchers see a change.
template <class Def, class T>
void append(state::Container& c, const Def& def, T entry) {
  c.update(def, [&](const auto& list) {
    auto next = std::make_shared<FixedList<T>>(list->copyWith());
    next->add(std::move(entry));
    return next;
  });
}
}  // namespace

DelayMap withDelay(DelayMap map, const Delay& delay) {
  std::optional<int> stored = delay.value;
  // A measured delay stays positive: 0 marks a test still running, and a node that
  // answered within a millisecond or two would otherwise show as testing for good.
  if (stored && *stored > 0) stored = std::max(1, int(std::lround(*stored * 0.3)));
  map.insert(delay.url, delay.name, stored);
  return map;
}

CoreStateAdapter::CoreStateAdapter(state::Container& container, Hooks hooks, QObject* parent)
    : QObject(parent), container_(container), hooks_(std::move(hooks)) {}

void CoreStateAdapter::attach(CoreManager& manager) {
  manager.events().addListener(this);
  connect(&manager.client(), &CoreClient::connectionChanged, this, &CoreStateAdapter::onConnectionChanged);
  // Whichever goes first, the manager stops calling an adapter that is gone.
  connect(this, &QObject::destroyed, &manager, [&manager, self = this] { manager.events().removeListener(self); });
  onConnectionChanged(manager.client().isConnected());
}

void CoreStateAdapter::onLog(const Log& log) {
  Log masked = log;
  masked.payload = Utils::filterSensitiveDomains(log.payload);
  append(container_, state::logsProvider, std::move(masked));
}

void CoreStateAdapter::onDelay(const Delay& delay) {
  container_.update(state::delayDataSourceProvider, [&](const DelayMap& m) { return withDelay(m, delay); });
}

void CoreStateAdapter::onRequest(const TrackerInfo& connection) {
  append(container_, state::requestsProvider, connection);
}

void CoreStateAdapter::onLoaded(const QString& providerName) {
  if (hooks_.providerLoaded) hooks_.providerLoaded(providerName);
}

void CoreStateAdapter::onCrash(const QString& /*cause*/) {
  container_.set(state::coreStatusProvider, CoreStatus::disconnected);
}

void CoreStateAdapter::onGeoUpdate(const GeoUpdateEvent& update) {
  const QString& name = update.type;
  if (update.updating) {
    notify(l10n().geoUpdating(name));
  } else {
    notify(update.skipped ? l10n().geoSkipped(name) : l10n().geoUpdated(name));
  }
  try {
    container_.cell(state::isUpdatingProvider, GeoResourceExt::updatingKey(enumFromJson<GeoResource>(toStd(name))))
        .set(update.updating);
  } catch (const std::exception& e) {
    log(LogLevel::warning,
        QStringLiteral("[engine] geo update of an unknown resource %1: %2").arg(name, QString::fromUtf8(e.what())));
  }
  if (!update.updating && update.error && !update.error->isEmpty()) notify(*update.error);
}

void CoreStateAdapter::onConnectionChanged(bool connected) {
  container_.set(state::coreStatusProvider, connected ? CoreStatus::connected : CoreStatus::disconnected);
}

void CoreStateAdapter::notify(const QString& text) const {
  if (hooks_.notify) hooks_.notify(text);
}

}  // namespace qor::engine

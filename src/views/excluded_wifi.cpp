/*
 * Shows and edits the excluded network names, which stay in the container: list() reads them, and
 * save, deleteSelected and move write through container()->update. watch() follows that setting
 * and the location permission, so their signals come from the container's callbacks, not from the
 * methods that write. Only the selection is held here, and setSelection alone replaces it. Without
 * a container the list is empty, the permission reads Denied and writes do nothing.
 */
#include "views/excluded_wifi.h"

#include <algorithm>

#include <QPointer>

#include "actions/view_cells.h"
#include "actions/wifi_ssid.h"
#include "base/async.h"
#include "state/cells/settings_cells.h"
#include "state/container.h"
#include "views/setting_rules.h"

namespace qor::views {

namespace {

ExcludedWifi::Permission toPermission(actions::WifiSsidPermission p) {
  switch (p) {
    case actions::WifiSsidPermission::granted:
      return ExcludedWifi::Permission::Granted;
    case actions::WifiSsidPermission::permanentlyDenied:
      return ExcludedWifi::Permission::PermanentlyDenied;
    case actions::WifiSsidPermission::denied:
      break;
  }
  // Reached for denied and for a value outside the enumerators, so an unknown state reads as
  // Denied.
  return ExcludedWifi::Permission::Denied;
}

std::optional<QString> editingOf(const QString& editing) {
  return editing.isEmpty() ? std::nullopt : std::optional<QString>(editing);
}

}  // namespace

ExcludedWifi::ExcludedWifi(QObject* parent) : PageModel(parent) { watch(); }

ExcludedWifi::ExcludedWifi(state::Container* container, shell::Presenter* presenter, QObject* parent)
    : PageModel(container, presenter, parent) {
  watch();
}

void ExcludedWifi::watch() {
  if (!container()) return;
  watches_.push_back(container()->watch(state::excludeSSIDsProvider, [this](const std::vector<QString>& now) {
    // Names that left the list leave the selection.
    std::set<QString> kept;
    for (const auto& s : selected_)
      if (std::find(now.begin(), now.end(), s) != now.end()) kept.insert(s);
    // Sent on each change of the list; setSelection adds its own signal only if a name was
    // dropped. With {A, B} selected and a new list A, C, kept is {A}.
    emit ssidsChanged();
    setSelection(std::move(kept));
  }));
  watches_.push_back(container()->watch(actions::locationPermissionsProvider,
                                        [this](actions::WifiSsidPermission) { emit permissionChanged(); }));
}

std::vector<QString> ExcludedWifi::list() const {
  return container() ? container()->read(state::excludeSSIDsProvider) : std::vector<QString>();
}

QStringList ExcludedWifi::ssids() const {
  const auto l = list();
  return QStringList(l.begin(), l.end());
}

QStringList ExcludedWifi::selected() const {
  QStringList out;
  // Walks the list rather than the set, so the names come out in the page's order and not sorted.
  for (const auto& s : list())
    if (selected_.contains(s)) out << s;
  return out;
}

ExcludedWifi::Permission ExcludedWifi::permission() const {
  return container() ? toPermission(container()->read(actions::locationPermissionsProvider)) : Permission::Denied;
}

QString ExcludedWifi::check(const QString& text, const QString& editing) const {
  return rules::checkSsid(text, list(), editingOf(editing));
}

bool ExcludedWifi::save(const QString& text, const QString& editing) {
  if (!container() || !check(text, editing).isEmpty()) return false;
  const QString name = text.trimmed();
  const auto edit = editingOf(editing);
  // A trial on the present list: an empty result gives false without a write.
  if (!rules::addOrUpdateSsid(list(), name, edit)) return false;
  container()->update(state::excludeSSIDsProvider, [name, edit](std::vector<QString> now) {
    // Applied again to the value the update hands in, which stays as it is if the rules now give
    // no list.
    return rules::addOrUpdateSsid(now, name, edit).value_or(now);
  });
  return true;
}

bool ExcludedWifi::tap(const QString& ssid) {
  if (!selectionMode()) return true;
  toggleSelected(ssid);
  return false;
}

void ExcludedWifi::toggleSelected(const QString& ssid) {
  auto s = selected_;
  if (!s.erase(ssid)) s.insert(ssid);
  setSelection(std::move(s));
}

void ExcludedWifi::selectAll() {
  const auto l = list();
  const std::set<QString> all(l.begin(), l.end());
  // Both sides are sets, so order and repeats in the list don't count. On an empty list nothing
  // changes.
  setSelection(selected_ == all ? std::set<QString>() : all);
}

void ExcludedWifi::deleteSelected() {
  if (!container() || selected_.empty()) return;
  // Copied, since the watch callback drops removed names from selected_ and the update must not
  // depend on when that runs.
  const auto gone = selected_;
  container()->update(state::excludeSSIDsProvider, [gone](std::vector<QString> now) {
    std::erase_if(now, [&gone](const QString& s) { return gone.contains(s); });
    return now;
  });
  setSelection({});
}

void ExcludedWifi::move(int from, int to) {
  if (!container()) return;
  container()->update(state::excludeSSIDsProvider,
                      [from, to](std::vector<QString> now) { return rules::reorder(std::move(now), from, to); });
}

int ExcludedWifi::positionOf(int index, int count) const {
  // Tested first, because a single line is both first and last. A count of 3 gives 0, 1, 2 for
  // indexes 0 to 2.
  if (count <= 1) return 3;
  if (index == 0) return 0;
  if (index == count - 1) return 2;
  return 1;
}

void ExcludedWifi::setSelection(std::set<QString> s) {
  if (s == selected_) return;
  selected_ = std::move(s);
  emit selectionChanged();
}

void ExcludedWifi::pressPermission() {
  if (!container() || busy()) return;
  const auto now = container()->read(actions::locationPermissionsProvider);
  if (now == actions::WifiSsidPermission::granted) return;
  if (now == actions::WifiSsidPermission::permanentlyDenied) {
    emit follow(Follow::Guide);
    return;
  }
  auto* manager = actions::WifiSsidManager::current();
  if (!manager) return;
  // The container and a guarded pointer to the manager are captured apart from `this`, as the wait
  // can outlast the page. If the manager is gone before the request starts, answer stays empty, as
  // after a failure.
  run([this, m = QPointer<actions::WifiSsidManager>(manager), c = container()](view::Alive alive) -> QCoro::Task<> {
    std::optional<actions::WifiSsidPermission> answer;
    try {
      if (m) answer = co_await m->requestPermission();
    } catch (...) {
      // The platform failed or named no state: nothing changes, nothing shows.
    }
    // The answer is the platform's: it is kept when the page went meanwhile.
    if (answer) c->set(actions::locationPermissionsProvider, *answer);
    // The signal needs the model itself, so a closed page ends here, after the answer is stored.
    if (!alive) co_return;
    if (answer && *answer != actions::WifiSsidPermission::granted) emit follow(Follow::DeniedMessage);
  });
}

}  // namespace qor::views

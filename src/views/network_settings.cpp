/*
 * Gives QML a two-way view of single fields kept in three settings cells. Getters read the
 * container each time, so no value is cached here, and setters pass an updater that alters one
 * field of the cell's value and hands the whole back. The watches turn a change of a shown field,
 * made here or elsewhere, into the one signal the writable properties share. Without a container
 * the setters do nothing and the getters of those properties fall back to fixed values.
 */
#include "views/network_settings.h"

#include "state/cells/settings_cells.h"
#include "view/view_context.h"

namespace qor::views {

NetworkSettings::NetworkSettings(QObject* parent) : NetworkSettings(view::ViewContext::instance().container(), parent) {}

NetworkSettings::NetworkSettings(state::Container* container, QObject* parent) : QObject(parent), container_(container) {
  if (!container_) return;
  // Only the fields these rows show: a change elsewhere in the sections redraws nothing.
  auto told = [this](const auto&) { emit changed(); };
  auto& network = container_->cell(state::networkSettingProvider);
  // told accepts any type, so the std::function around it names the type of the selected field.
  watches_.push_back(network.select([](const NetworkProps& p) { return p.systemProxy; }, std::function<void(const bool&)>(told)));
  watches_.push_back(network.select([](const NetworkProps& p) { return p.autoSetSystemDns; }, std::function<void(const bool&)>(told)));
  watches_.push_back(network.select([](const NetworkProps& p) { return p.bypassDomain; },
                                    std::function<void(const std::vector<QString>&)>(told)));
  auto& clash = container_->cell(state::patchClashConfigProvider);
  watches_.push_back(clash.select([](const ClashConfig& p) { return p.tun.enable; }, std::function<void(const bool&)>(told)));
  watches_.push_back(clash.select([](const ClashConfig& p) { return p.tun.stack; }, std::function<void(const TunStack&)>(told)));
  auto& vpn = container_->cell(state::vpnSettingProvider);
  watches_.push_back(vpn.select([](const VpnProps& p) { return p.enable; }, std::function<void(const bool&)>(told)));
  // This is the VPN cell's own systemProxy, separate from the field of the same name in the
  // network cell.
  watches_.push_back(vpn.select([](const VpnProps& p) { return p.systemProxy; }, std::function<void(const bool&)>(told)));
}

bool NetworkSettings::systemProxy() const { return container_ && container_->read(state::networkSettingProvider).systemProxy; }

void NetworkSettings::setSystemProxy(bool on) {
  if (!container_) return;
  // No signal is emitted here; the watch on this field does that once the cell has changed.
  container_->update(state::networkSettingProvider, [on](NetworkProps p) {
    p.systemProxy = on;
    return p;
  });
}

QStringList NetworkSettings::bypassDomain() const {
  if (!container_) return {};
  // Held in a local so that both iterators below come from the same list.
  const auto list = container_->read(state::networkSettingProvider).bypassDomain;
  return QStringList(list.begin(), list.end());
}

void NetworkSettings::setBypassDomain(const QStringList& entries) {
  if (!container_) return;
  std::vector<QString> list(entries.begin(), entries.end());
  container_->update(state::networkSettingProvider, [list = std::move(list)](NetworkProps p) {
    // The captured list is const in this lambda, so it is copied, not moved, and running the
    // updater again would give the same result.
    p.bypassDomain = list;
    return p;
  });
}

bool NetworkSettings::tun() const { return container_ && container_->read(state::patchClashConfigProvider).tun.enable; }

void NetworkSettings::setTun(bool on) {
  if (!container_) return;
  container_->update(state::patchClashConfigProvider, [on](ClashConfig p) {
    // Only the switch inside the nested tun settings is set, so the chosen stack survives turning
    // TUN off and on.
    p.tun.enable = on;
    return p;
  });
}

bool NetworkSettings::autoSetSystemDns() const {
  return container_ && container_->read(state::networkSettingProvider).autoSetSystemDns;
}

void NetworkSettings::setAutoSetSystemDns(bool on) {
  if (!container_) return;
  container_->update(state::networkSettingProvider, [on](NetworkProps p) {
    p.autoSetSystemDns = on;
    return p;
  });
}

QString NetworkSettings::tunStack() const {
  return enumNameText(container_ ? container_->read(state::patchClashConfigProvider).tun.stack : TunStack::mixed);
}

void NetworkSettings::setTunStack(const QString& stack) {
  const auto value = enumFromName<TunStack>(stack.toStdString());
  // The dereference in the capture below relies on this test.
  if (!container_ || !value) return;
  container_->update(state::patchClashConfigProvider, [v = *value](ClashConfig p) {
    p.tun.stack = v;
    return p;
  });
}

QStringList NetworkSettings::tunStacks() const {
  QStringList out;
  // Taken from the enum itself and spelled as in tunStack, so the current stack's name can be
  // found in this list.
  for (const auto& e : enumEntries<TunStack>()) out << enumNameText(e.value);
  return out;
}

bool NetworkSettings::vpnEnable() const { return container_ && container_->read(state::vpnSettingProvider).enable; }

void NetworkSettings::setVpnEnable(bool on) {
  if (!container_) return;
  container_->update(state::vpnSettingProvider, [on](VpnProps p) {
    p.enable = on;
    return p;
  });
}

bool NetworkSettings::vpnSystemProxy() const { return container_ && container_->read(state::vpnSettingProvider).systemProxy; }

void NetworkSettings::setVpnSystemProxy(bool on) {
  if (!container_) return;
  container_->update(state::vpnSettingProvider, [on](VpnProps p) {
    p.systemProxy = on;
    return p;
  });
}

}  // namespace qor::views

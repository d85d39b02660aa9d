/*
 * Follows the name of the Wi-Fi network that carries the primary connection, by asking
 * NetworkManager over D-Bus. A property change on its root object or a new owner of the service
 * triggers refresh, which runs readSsid and emits ssidChanged only when the name differs.
 * bindWifiSsid carries the name into currentSsidProvider. Reads can overlap, so a generation
 * counter lets only the latest one store its result.
 */
#include "actions/wifi_ssid.h"

#include <QCoroDBusPendingCall>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QPointer>

#include "base/async.h"

namespace qor::actions {

namespace {

const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kRootPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kWireless = QStringLiteral("802-11-wireless");

// A path NetworkManager uses for "none".
bool isNone(const QString& path) { return path.isEmpty() || path == QLatin1String("/"); }

// Properties.Get returns its value wrapped in a D-Bus variant; this takes off that one layer.
QVariant unwrap(const QVariant& v) {
  if (v.canConvert<QDBusVariant>()) return v.value<QDBusVariant>().variant();
  return v;
}

// A value of another type gives an empty path, which isNone counts as none.
QString pathOf(const QVariant& v) {
  if (v.canConvert<QDBusObjectPath>()) return v.value<QDBusObjectPath>().path();
  return {};
}

QList<QDBusObjectPath> pathsOf(const QVariant& v) {
  // Qt hands over an array of object paths still marshalled, as a QDBusArgument, and it has to be
  // streamed out into a list.
  if (v.canConvert<QDBusArgument>()) {
    QList<QDBusObjectPath> out;
    const QDBusArgument arg = v.value<QDBusArgument>();
    arg >> out;
    return out;
  }
  return v.value<QList<QDBusObjectPath>>();
}

// The QPointer clears itself when the manager is destroyed, so current() then gives null and not a
// dangling pointer.
QPointer<WifiSsidManager>& currentManager() {
  static QPointer<WifiSsidManager> m;
  return m;
}

}  // namespace

// No answer counts as denied, the same as 1. A number outside 0 to 2 throws, with the answer kept
// in the error.
WifiSsidPermission permissionFromAnswer(std::optional<int> answer) {
  if (!answer || *answer == 1) return WifiSsidPermission::denied;
  if (*answer == 0) return WifiSsidPermission::granted;
  if (*answer == 2) return WifiSsidPermission::permanentlyDenied;
  throw WifiPermissionError(QStringLiteral("INVALID_PERMISSION_STATE"),
                            QStringLiteral("Native wifi_ssid returned an invalid permission state."), answer);
}

WifiSsidManager::WifiSsidManager(QDBusConnection bus, AskPermission ask, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), ask_(std::move(ask)) {
  // The manager built last becomes the current one.
  currentManager() = this;
}

WifiSsidManager::~WifiSsidManager() = default;

WifiSsidManager* WifiSsidManager::current() { return currentManager().data(); }

void WifiSsidManager::start() {
  // A second call must not subscribe again, or each change would start more than one read.
  if (started_) return;
  started_ = true;
  if (bus_.isConnected()) {
    // The subscription precedes the first read, so a change during that read triggers another.
    // SLOT finds the method by its text, so renaming the method or changing its parameter still
    // compiles but stops the updates.
    bus_.connect(kService, kRootPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                 SLOT(onNetworkManagerChanged(QDBusMessage)));
    watcher_ = new QDBusServiceWatcher(kService, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
    // Covers NetworkManager starting, stopping or restarting.
    connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this, [this] { refresh(); });
  }
  // Also runs without a bus, where readSsid gives none.
  refresh();
}

void WifiSsidManager::onNetworkManagerChanged(const QDBusMessage&) { refresh(); }

void WifiSsidManager::refresh() {
  // If read 1 is still waiting when read 2 starts, the counter stands at 2 and read 1 drops its
  // result, whichever finishes first.
  const int generation = ++generation_;
  QPointer<WifiSsidManager> self(this);
  async::spawn([self, generation]() -> QCoro::Task<> {
    std::optional<QString> name = co_await self->readSsid();
    // A later read supersedes this one.
    if (!self || self->generation_ != generation) co_return;
    if (name == self->ssid_) co_return;
    self->ssid_ = std::move(name);
    emit self->ssidChanged();
  });
}

// Walks from the primary connection to its devices, their access point and its name, and gives
// none as soon as a required step fails. With a wired primary connection the result is none even
// if Wi-Fi is connected too.
QCoro::Task<std::optional<QString>> WifiSsidManager::readSsid() {
  if (!bus_.isConnected()) co_return std::nullopt;
  // A copy of the connection, so that nothing after the first await reads a member of a manager
  // that may be gone by then.
  QDBusConnection bus = bus_;
  // One property of one NetworkManager object; none when it cannot be read.
  auto property = [bus](QString path, QString interface, QString name) -> QCoro::Task<std::optional<QVariant>> {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, path, kProperties, QStringLiteral("Get"));
    call << interface << name;
    QDBusPendingCall pending = bus.asyncCall(call, 3000);
    const QDBusMessage reply = co_await pending;
    // An error reply, which is also what a call gets after its 3000 ms run out, reads as none and
    // does not throw.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) co_return std::nullopt;
    co_return unwrap(reply.arguments().first());
  };
  // Arguments are named locals before each await (see the coroutine notes).
  const QString primaryName = QStringLiteral("PrimaryConnection");
  const auto primary = co_await property(kRootPath, kService, primaryName);
  if (!primary || isNone(pathOf(*primary))) co_return std::nullopt;
  const QString active = pathOf(*primary);
  const QString activeIface = kService + QStringLiteral(".Connection.Active");
  const QString typeName = QStringLiteral("Type");
  const auto type = co_await property(active, activeIface, typeName);
  if (!type || type->toString() != kWireless) co_return std::nullopt;
  const QString devicesName = QStringLiteral("Devices");
  const auto devices = co_await property(active, activeIface, devicesName);
  if (!devices) co_return std::nullopt;
  const QList<QDBusObjectPath> paths = pathsOf(*devices);
  const QString wirelessIface = kService + QStringLiteral(".Device.Wireless");
  const QString apName = QStringLiteral("ActiveAccessPoint");
  const QString apIface = kService + QStringLiteral(".AccessPoint");
  const QString ssidName = QStringLiteral("Ssid");
  for (const auto& device : paths) {
    const QString devicePath = device.path();
    const auto ap = co_await property(devicePath, wirelessIface, apName);
    // A device without an access point is skipped, and the first one with a readable name decides.
    if (!ap || isNone(pathOf(*ap))) continue;
    const QString apPath = pathOf(*ap);
    const auto ssid = co_await property(apPath, apIface, ssidName);
    if (!ssid) continue;
    // The name arrives as raw bytes and is decoded as UTF-8; an empty one moves on to the next
    // device.
    const QByteArray bytes = ssid->toByteArray();
    if (bytes.isEmpty()) continue;
    co_return QString::fromUtf8(bytes);
  }
  co_return std::nullopt;
}

QCoro::Task<WifiSsidPermission> WifiSsidManager::requestPermission() {
  // Without an ask function the answer stays 0, which means granted. An invalid answer throws out
  // of the awaited task.
  std::optional<int> answer = 0;
  if (ask_) answer = co_await ask_();
  co_return permissionFromAnswer(answer);
}

// Writes the present name at once, since ssidChanged reports only later changes. The container is
// captured by reference and must outlive the connection, which ends through the subscription or
// with the manager.
state::Subscription bindWifiSsid(state::Container& container, WifiSsidManager& manager) {
  container.set(currentSsidProvider, manager.ssid());
  QPointer<WifiSsidManager> m(&manager);
  auto connection = QObject::connect(&manager, &WifiSsidManager::ssidChanged, &manager,
                                     [&container, m] { container.set(currentSsidProvider, m->ssid()); });
  return state::Subscription([connection] { QObject::disconnect(connection); });
}

}  // namespace qor::actions

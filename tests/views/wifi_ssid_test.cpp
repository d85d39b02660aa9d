// The Wi-Fi name source against a NetworkManager stand-in that this test puts on a
// private bus of its own (a dbus-daemon it starts): the name of a Wi-Fi primary
// connection, none for a wired one or none at all, none while NetworkManager is
// absent and the name once it comes; and the suspension the excluded list then causes.

#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QProcess>

#include "actions/view_cells.h"
#include "actions/wifi_ssid.h"
#include "state/cells/settings_cells.h"
#include "support/async_test.h"

namespace qor::actions {
namespace {

using test::spinUntil;

const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kRoot = QStringLiteral("/org/freedesktop/NetworkManager");

// Answers org.freedesktop.DBus.Properties.Get for any object under the root from a
// table of (path, interface.property) to value.
class FakeNetworkManager : public QDBusVirtualObject {
 public:
  void put(const QString& path, const QString& property, const QVariant& value) {
    std::lock_guard lock(mutex_);
    values_[{path, property}] = value;
  }
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.interface() != QLatin1String("org.freedesktop.DBus.Properties") ||
        message.member() != QLatin1String("Get"))
      return false;
    const auto args = message.arguments();
    const QString key = args.value(0).toString() + u'.' + args.value(1).toString();
    std::lock_guard lock(mutex_);
    const auto it = values_.find({message.path(), key});
    if (it == values_.end())
      connection.send(message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("no such property")));
    else
      connection.send(message.createReply(QVariant::fromValue(QDBusVariant(it->second))));
    return true;
  }

 private:
  std::mutex mutex_;
  std::map<std::pair<QString, QString>, QVariant> values_;
};

class WifiSsidSource : public ::testing::Test {
 protected:
  void SetUp() override {
    daemon.setProgram(QStringLiteral("dbus-daemon"));
    daemon.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    daemon.start();
    ASSERT_TRUE(daemon.waitForStarted(5000)) << "dbus-daemon";
    ASSERT_TRUE(spinUntil([&] { return daemon.canReadLine() || daemon.waitForReadyRead(50); }, 5000));
    address = QString::fromUtf8(daemon.readLine()).trimmed();
    ASSERT_FALSE(address.isEmpty());
    service = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, QStringLiteral("nm-standin")));
    client = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, QStringLiteral("client")));
    ASSERT_TRUE(service->isConnected() && client->isConnected());
    ASSERT_TRUE(service->registerVirtualObject(kRoot, &nm, QDBusConnection::SubPath));
  }
  void TearDown() override {
    if (service) {
      service->unregisterObject(kRoot, QDBusConnection::UnregisterTree);
      service->unregisterService(kService);
    }
    service.reset();
    client.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("nm-standin"));
    QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    daemon.kill();
    daemon.waitForFinished(3000);
  }
  void appear() { ASSERT_TRUE(service->registerService(kService)); }
  // The primary connection: Wi-Fi through one device and its access point, or wired.
  void wifi(const QByteArray& ssid) {
    const QString active = kRoot + QStringLiteral("/ActiveConnection/1");
    const QString device = kRoot + QStringLiteral("/Devices/2");
    const QString ap = kRoot + QStringLiteral("/AccessPoint/3");
    nm.put(kRoot, kService + QStringLiteral(".PrimaryConnection"), QVariant::fromValue(QDBusObjectPath(active)));
    nm.put(active, kService + QStringLiteral(".Connection.Active.Type"), QStringLiteral("802-11-wireless"));
    nm.put(active, kService + QStringLiteral(".Connection.Active.Devices"),
           QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(device)}));
    nm.put(device, kService + QStringLiteral(".Device.Wireless.ActiveAccessPoint"),
           QVariant::fromValue(QDBusObjectPath(ap)));
    nm.put(ap, kService + QStringLiteral(".AccessPoint.Ssid"), ssid);
  }
  void wired() {
    const QString active = kRoot + QStringLiteral("/ActiveConnection/4");
    nm.put(kRoot, kService + QStringLiteral(".PrimaryConnection"), QVariant::fromValue(QDBusObjectPath(active)));
    nm.put(active, kService + QStringLiteral(".Connection.Active.Type"), QStringLiteral("802-3-ethernet"));
  }
  void noConnection() {
    nm.put(kRoot, kService + QStringLiteral(".PrimaryConnection"),
           QVariant::fromValue(QDBusObjectPath(QStringLiteral("/"))));
  }
  // NetworkManager tells of a change of its state.
  void announce() {
    QDBusMessage changed = QDBusMessage::createSignal(kRoot, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("PropertiesChanged"));
    changed << kService << QVariantMap{{QStringLiteral("PrimaryConnection"), QString()}} << QStringList();
    ASSERT_TRUE(service->send(changed));
  }

  QProcess daemon;
  QString address;
  FakeNetworkManager nm;
  std::unique_ptr<QDBusConnection> service;
  std::unique_ptr<QDBusConnection> client;
};

TEST_F(WifiSsidSource, ReadsTheWifiNameAndNoneForWiredOrNoConnection) {
  appear();
  WifiSsidManager manager(*client);
  wifi("cafe");
  EXPECT_EQ(test::runTask(manager.readSsid()), QStringLiteral("cafe"));
  wifi("caf\xc3\xa9 5G");  // names are UTF-8 bytes
  EXPECT_EQ(test::runTask(manager.readSsid()), QString::fromUtf8("caf\xc3\xa9 5G"));
  wired();
  EXPECT_EQ(test::runTask(manager.readSsid()), std::nullopt);
  noConnection();
  EXPECT_EQ(test::runTask(manager.readSsid()), std::nullopt);
}

TEST_F(WifiSsidSource, FollowsNetworkManagerAndTheExcludedNameSuspendsTheEngine) {
  state::Container c;
  c.set(state::excludeSSIDsProvider, std::vector<QString>{QStringLiteral("office")});
  c.set(locationPermissionsProvider, WifiSsidPermission::granted);
  wifi("office");
  WifiSsidManager manager(*client);
  auto bound = bindWifiSsid(c, manager);
  manager.start();
  // Absent: no name, no suspension.
  spinUntil([] { return false; }, 200);
  EXPECT_EQ(c.read(currentSsidProvider), std::nullopt);
  EXPECT_FALSE(c.read(wifiSuspendsProvider));
  // It comes onto the bus: the name is read at once.
  appear();
  ASSERT_TRUE(spinUntil([&] { return c.read(currentSsidProvider) == QStringLiteral("office"); }, 5000));
  EXPECT_TRUE(c.read(wifiSuspendsProvider));
  // Another network, then a cable: each change it tells of is read again.
  wifi("home");
  announce();
  ASSERT_TRUE(spinUntil([&] { return c.read(currentSsidProvider) == QStringLiteral("home"); }, 5000));
  EXPECT_FALSE(c.read(wifiSuspendsProvider));
  wired();
  announce();
  ASSERT_TRUE(spinUntil([&] { return !c.read(currentSsidProvider).has_value(); }, 5000));
  EXPECT_FALSE(c.read(wifiSuspendsProvider));
}

TEST(WifiPermission, AnswersMapOntoTheThreeStatesAndAnythingElseFails) {
  EXPECT_EQ(permissionFromAnswer(0), WifiSsidPermission::granted);
  EXPECT_EQ(permissionFromAnswer(1), WifiSsidPermission::denied);
  EXPECT_EQ(permissionFromAnswer(std::nullopt), WifiSsidPermission::denied);
  EXPECT_EQ(permissionFromAnswer(2), WifiSsidPermission::permanentlyDenied);
  try {
    permissionFromAnswer(3);
    FAIL() << "no error";
  } catch (const WifiPermissionError& e) {
    EXPECT_EQ(e.code, QStringLiteral("INVALID_PERMISSION_STATE"));
    EXPECT_STREQ(e.what(), "Native wifi_ssid returned an invalid permission state.");
    EXPECT_EQ(e.details, 3);
  }
}

}  // namespace
}  // namespace qor::actions

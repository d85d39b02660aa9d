#pragma once
// The name (SSID) of the Wi-Fi network the computer is on, as NetworkManager reports
// it over D-Bus: the primary connection, when it is a Wi-Fi one, through its device's
// active access point. None when NetworkManager is not on the bus, when there is no
// primary connection, or when it is wired. The name is read again whenever
// NetworkManager reports a change of its state or comes onto the bus.
//
// The location permission that some systems demand before they tell the name is asked
// of the platform, whose integer answer maps onto WifiSsidPermission.

#include <functional>
#include <optional>
#include <stdexcept>

#include <QCoro/QCoroTask>
#include <QDBusConnection>
#include <QObject>
#include <QString>

#include "actions/view_cells.h"
#include "state/container.h"

class QDBusMessage;
class QDBusServiceWatcher;

namespace qor::actions {

// A platform answer that names no permission state.
class WifiPermissionError : public std::runtime_error {
 public:
  WifiPermissionError(QString code, QString message, std::optional<int> details)
      : std::runtime_error(message.toStdString()), code(std::move(code)), details(details) {}
  QString code;
  std::optional<int> details;
};

// 0 granted, 2 permanently denied, 1 or no answer denied; anything else throws
// WifiPermissionError("INVALID_PERMISSION_STATE").
WifiSsidPermission permissionFromAnswer(std::optional<int> answer);

class WifiSsidManager : public QObject {
  Q_OBJECT

 public:
  // The platform's answer to the permission request (see permissionFromAnswer).
  using AskPermission = std::function<QCoro::Task<std::optional<int>>()>;

  // `bus` is the system bus in the application. Without `ask`: this platform's own
  // answer (NetworkManager tells the name without a location permission: granted).
  explicit WifiSsidManager(QDBusConnection bus, AskPermission ask = {}, QObject* parent = nullptr);
  ~WifiSsidManager() override;

  // The manager the views ask; the last one made that still lives.
  static WifiSsidManager* current();

  // Reads the name now and follows NetworkManager from then on.
  void start();
  // The name last read; none before the first read ends.
  const std::optional<QString>& ssid() const { return ssid_; }
  // One read of the current name.
  QCoro::Task<std::optional<QString>> readSsid();

  // Asks the platform; throws what permissionFromAnswer throws, or the platform's failure.
  QCoro::Task<WifiSsidPermission> requestPermission();

 signals:
  void ssidChanged();

 private slots:
  void onNetworkManagerChanged(const QDBusMessage& message);

 private:
  void refresh();

  QDBusConnection bus_;
  AskPermission ask_;
  std::optional<QString> ssid_;
  QDBusServiceWatcher* watcher_ = nullptr;
  int generation_ = 0;
  bool started_ = false;
};

// The current network name cell follows the manager from now on, starting with what
// it read last.
state::Subscription bindWifiSsid(state::Container& container, WifiSsidManager& manager);

}  // namespace qor::actions

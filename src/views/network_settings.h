#pragma once
// The network settings rows' fields: the system proxy and its bypass list, TUN and
// its stack, the automatic system DNS, and the mobile VPN's two switches. Each
// property follows one field of its settings cell wherever it is changed; each write
// replaces only that field. Saving is left to the settings' debounced save.

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "state/cell.h"
#include "state/container.h"

namespace qor::views {

class NetworkSettings : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool systemProxy READ systemProxy WRITE setSystemProxy NOTIFY changed)
  Q_PROPERTY(QStringList bypassDomain READ bypassDomain WRITE setBypassDomain NOTIFY changed)
  Q_PROPERTY(bool tun READ tun WRITE setTun NOTIFY changed)
  Q_PROPERTY(bool autoSetSystemDns READ autoSetSystemDns WRITE setAutoSetSystemDns NOTIFY changed)
  // "gvisor", "system" or "mixed".
  Q_PROPERTY(QString tunStack READ tunStack WRITE setTunStack NOTIFY changed)
  Q_PROPERTY(QStringList tunStacks READ tunStacks CONSTANT)
  Q_PROPERTY(bool vpnEnable READ vpnEnable WRITE setVpnEnable NOTIFY changed)
  Q_PROPERTY(bool vpnSystemProxy READ vpnSystemProxy WRITE setVpnSystemProxy NOTIFY changed)

 public:
  explicit NetworkSettings(QObject* parent = nullptr);
  explicit NetworkSettings(state::Container* container, QObject* parent = nullptr);

  bool systemProxy() const;
  void setSystemProxy(bool on);
  QStringList bypassDomain() const;
  // The list the bypass page gave back, in its order.
  void setBypassDomain(const QStringList& entries);
  bool tun() const;
  void setTun(bool on);
  bool autoSetSystemDns() const;
  void setAutoSetSystemDns(bool on);
  QString tunStack() const;
  // An unknown name changes nothing.
  void setTunStack(const QString& stack);
  QStringList tunStacks() const;
  bool vpnEnable() const;
  void setVpnEnable(bool on);
  bool vpnSystemProxy() const;
  void setVpnSystemProxy(bool on);

 signals:
  void changed();

 private:
  state::Container* container_ = nullptr;
  std::vector<state::Subscription> watches_;
};

}  // namespace qor::views

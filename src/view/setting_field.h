#pragma once
// One settings field as a row sees it: `value` follows that field of its cell (and
// only that field: a change elsewhere in the same section tells the row nothing),
// and `write` replaces that field alone in the cell's value of the moment. Every
// settings row of every settings page goes through this one binding; saving is left
// to the settings' debounced save, which ignores an unchanged Config.
//
// Values as QML sees them: flags as bool, whole numbers as int, texts as string,
// lists as string lists, maps as lists of {key, value}, enumerations by their names.
// The two engine choices that rows show as switches (find process, low-memory geo
// loader) are flags here.

#include <vector>

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "state/cell.h"

namespace qor::state {
class Container;
}

namespace qor::view {

class SettingField : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(Field field READ field WRITE setField NOTIFY fieldChanged)
  Q_PROPERTY(QVariant value READ value NOTIFY valueChanged)

 public:
  enum class Field {
    None,
    // DNS
    OverrideDns,
    DnsEnable,
    DnsListen,
    DnsUseHosts,
    DnsUseSystemHosts,
    DnsIpv6,
    DnsRespectRules,
    DnsPreferH3,
    DnsMode,
    DnsFakeIpRange,
    DnsFakeIpFilter,
    DnsDefaultNameserver,
    DnsNameserverPolicy,
    DnsNameserver,
    DnsFallback,
    DnsProxyServerNameserver,
    FallbackGeoip,
    FallbackGeoipCode,
    FallbackGeosite,
    FallbackIpcidr,
    FallbackDomain,
    // Basic configuration
    GlobalUa,
    KeepAliveInterval,
    TestUrl,
    MixedPort,
    Hosts,
    Ipv6,
    AllowLan,
    UnifiedDelay,
    AppendSystemDns,
    FindProcess,
    TcpConcurrent,
    GeodataLowMemory,
    // Network
    SystemProxy,
    ProxyGuard,
    ProxyGuardInterval,
    BypassDomain,
    Tun,
    AutoSetSystemDns,
    TunStack,
    VpnEnable,
    VpnSystemProxy,
    // Application
    MinimizeOnExit,
    AutoLaunch,
    SilentLaunch,
    AutoRun,
    CloseConnections,
    OnlyStatisticsProxy,
    AutoCheckUpdate,
    AllowInsecureCertificate,
  };
  Q_ENUM(Field)

  // Without a container: the view context's.
  explicit SettingField(QObject* parent = nullptr);
  SettingField(Field field, state::Container* container, QObject* parent = nullptr);

  Field field() const { return field_; }
  void setField(Field field);
  QVariant value() const;

  // Replaces the field; false (nothing written) for a value it cannot take.
  Q_INVOKABLE bool write(const QVariant& value);
  // A flag's negation, as a tap on a switch row writes it.
  Q_INVOKABLE void toggle();

  // The values an enumerated field takes, in their order (the options a row offers).
  Q_INVOKABLE QStringList choices() const;

 signals:
  void fieldChanged();
  void valueChanged();

 private:
  void rewatch();

  state::Container* container_ = nullptr;
  Field field_ = Field::None;
  state::Subscription watch_;
};

// The DNS page's reset: the default DNS section (with its fallback filter) in place
// of the current one, in one update; the override switch, the ports, TUN and every
// other engine setting stay as they are.
class DnsReset : public QObject {
  Q_OBJECT
  QML_ELEMENT
 public:
  explicit DnsReset(QObject* parent = nullptr);
  explicit DnsReset(state::Container* container, QObject* parent = nullptr) : QObject(parent), container_(container) {}
  Q_INVOKABLE void reset();

 private:
  state::Container* container_ = nullptr;
};

// The test URL row's state: read-only while the remote configuration names a test
// URL (blanks do not count), and then it shows the URL in effect.
class TestUrlState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool readOnly READ readOnly NOTIFY changed)
  Q_PROPERTY(QString effective READ effective NOTIFY changed)
  Q_PROPERTY(QString buildDefault READ buildDefault CONSTANT)
 public:
  explicit TestUrlState(QObject* parent = nullptr);
  explicit TestUrlState(state::Container* container, QObject* parent = nullptr);
  bool readOnly() const;
  QString effective() const;
  QString buildDefault() const;

 signals:
  void changed();

 private:
  state::Container* container_ = nullptr;
  std::vector<state::Subscription> watches_;
};

}  // namespace qor::view

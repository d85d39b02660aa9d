/*
 * Gives QML one settings field at a time as a plain value that can be read, written and watched,
 * whichever state cell holds it. A table built once maps each field to functions made from a
 * getter and a setter, and a converter chosen by the field's type checks what comes in.
 * SettingField looks its binding up again on every call and caches no value, so the cell stays the
 * one source. A write goes into the cell, and the watch on that cell then tells the row to read
 * again. Two smaller types reset the DNS block and report the test URL in force.
 */
#include "view/setting_field.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

#include <QJSValue>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include "actions/action_cells.h"
#include "base/enum.h"
#include "models/defaults.h"
#include "state/cells/settings_cells.h"
#include "state/container.h"
#include "view/view_context.h"

namespace qor::view {

namespace {

using state::Container;

// How one field's type crosses to QML and back; `from` gives none for a value the
// field cannot take.
template <class T, class = void>
struct Conv;

template <>
struct Conv<bool> {
  static QVariant to(bool v) { return v; }
  static std::optional<bool> from(const QVariant& v) {
    // No loose conversion: the text "true" or the number 1 is refused, so a wrongly typed value
    // cannot flip a switch.
    if (v.typeId() != QMetaType::Bool) return std::nullopt;
    return v.toBool();
  }
};

template <>
struct Conv<int> {
  static QVariant to(int v) { return v; }
  static std::optional<int> from(const QVariant& v) {
    bool ok = false;
    // Text from an input box is trimmed and read in base 10: " 7890 " gives 7890, while "", "0x10"
    // and "78a" are refused. Other types go through QVariant's own number conversion.
    const int n = v.typeId() == QMetaType::QString ? v.toString().trimmed().toInt(&ok, 10) : v.toInt(&ok);
    if (!ok) return std::nullopt;
    return n;
  }
};

template <>
struct Conv<QString> {
  static QVariant to(const QString& v) { return v; }
  static std::optional<QString> from(const QVariant& v) {
    // A number is refused here, not turned into its text.
    if (v.typeId() != QMetaType::QString) return std::nullopt;
    return v.toString();
  }
};

// The absent text (the default) reads as "" and "" writes it.
template <>
struct Conv<std::optional<QString>> {
  static QVariant to(const std::optional<QString>& v) { return v.value_or(QString()); }
  // Two layers of optional: an empty outer one means the value was refused, while an empty inner
  // one is an accepted value that clears the text.
  static std::optional<std::optional<QString>> from(const QVariant& v) {
    if (v.typeId() != QMetaType::QString) return std::nullopt;
    const QString text = v.toString();
    return text.isEmpty() ? std::optional<QString>() : std::optional<QString>(text);
  }
};

template <>
struct Conv<std::vector<QString>> {
  static QVariant to(const std::vector<QString>& v) { return QStringList(v.begin(), v.end()); }
  static std::optional<std::vector<QString>> from(const QVariant& v) {
    // Asks whether the type can convert, not what it holds. A single string passes too and becomes
    // a list of one item.
    if (!v.canConvert<QStringList>()) return std::nullopt;
    const QStringList list = v.toStringList();
    return std::vector<QString>(list.begin(), list.end());
  }
};

template <>
struct Conv<OrderedMap<QString>> {
  // Crosses as a list of key and value pairs because a QVariantMap sorts by key and would lose the
  // order of the entries.
  static QVariant to(const OrderedMap<QString>& m) {
    QVariantList out;
    for (const auto& [k, v] : m) out << QVariantMap{{QStringLiteral("key"), k}, {QStringLiteral("value"), v}};
    return out;
  }
  static std::optional<OrderedMap<QString>> from(const QVariant& v) {
    if (!v.canConvert<QVariantList>()) return std::nullopt;
    OrderedMap<QString> out;
    for (const auto& entry : v.toList()) {
      const auto m = entry.toMap();
      // One entry without a key refuses the whole list, so a map is never stored in part. An entry
      // that is no map reads as an empty one and fails here as well. A missing value is taken as
      // empty text.
      if (!m.contains(QStringLiteral("key"))) return std::nullopt;
      out.insert(m.value(QStringLiteral("key")).toString(), m.value(QStringLiteral("value")).toString());
    }
    return out;
  }
};

// Enums cross by name, not by number, so QML compares and writes the same texts that the choices
// list offers.
template <NamedEnum E>
struct Conv<E> {
  static QVariant to(E v) { return enumNameText(v); }
  static std::optional<E> from(const QVariant& v) {
    if (v.typeId() != QMetaType::QString) return std::nullopt;
    return enumFromName<E>(v.toString().toStdString());
  }
};

// Hides the types of the cell and the field behind QVariant, so bindings of all kinds fit in one
// vector. An entry nobody filled has an empty `read`, and `choices` stays empty unless the field
// is an enum.
struct FieldBinding {
  std::function<QVariant(Container&)> read;
  std::function<bool(Container&, const QVariant&)> write;
  std::function<state::Subscription(Container&, std::function<void()>)> watch;
  std::function<QStringList()> choices;
};

// A field of a cell's value: `get` selects it, `set` replaces it in a copy.
template <class Model, class Get, class Set>
FieldBinding bind(const state::StateDef<Model>& def, Get get, Set set) {
  using T = std::decay_t<std::invoke_result_t<Get, const Model&>>;
  // T is what the getter returns, stripped of const and reference, and it alone picks the
  // converter. A getter returning bool therefore makes a switch, even over an enum.
  FieldBinding s;
  // The definition is captured by reference, so it must live as long as the table; the getter is
  // captured by value.
  s.read = [&def, get](Container& c) { return Conv<T>::to(get(c.read(def))); };
  s.write = [&def, set](Container& c, const QVariant& v) {
    // Conversion comes before the update, so a refused value leaves the cell untouched.
    auto next = Conv<T>::from(v);
    if (!next) return false;
    // The copy is made of the value the cell holds now, not of what the row showed.
    c.update(def, [set, x = std::move(*next)](Model m) {
      set(m, x);
      return m;
    });
    // True means the value was accepted, not that it was stored as given: a ProxyGuardInterval of
    // 2 is stored as 5, and one of 900 as 600.
    return true;
  };
  // The new value is dropped on purpose: the listener is only told to read again, which keeps the
  // conversion in `read` alone.
  s.watch = [&def, get](Container& c, std::function<void()> told) {
    return c.cell(def).select(get, std::function<void(const T&)>([told = std::move(told)](const T&) { told(); }));
  };
  if constexpr (NamedEnum<T>) {
    s.choices = [] {
      QStringList out;
      for (const auto& e : enumEntries<T>()) out << enumNameText(e.value);
      return out;
    };
  }
  return s;
}

// A choice of two engine values shown as a switch: on exactly for `onValue`.
template <class Model, class E, class Get, class Set>
FieldBinding bindSwitch(const state::StateDef<Model>& def, Get get, Set set, E onValue, E offValue) {
  // Reading and writing are not symmetric. A third enum value reads as off, and it is replaced
  // only when the switch is written: true stores `onValue` and false stores `offValue`.
  return bind(
      def, [get, onValue](const Model& m) { return get(m) == onValue; },
      [set, onValue, offValue](Model& m, bool on) { set(m, on ? onValue : offValue); });
}

// Builds the getter and setter from one member path, which may have several steps, such as
// dns.fallbackFilter.geoip. The getter returns a copy, since a plain auto return type drops the
// reference. A field that needs a rule on writing must call bind itself.
#define QOR_FIELD_OF(def, path) \
  bind(                         \
      def, [](const auto& m) { return m.path; }, [](auto& m, const auto& v) { m.path = v; })

std::vector<FieldBinding> makeBindings() {
  using F = SettingField::Field;
  using state::appSettingProvider;
  using state::networkSettingProvider;
  using state::patchClashConfigProvider;
  using state::vpnSettingProvider;
  // The size comes from AllowInsecureCertificate, and the indexing below is unchecked. A field
  // numbered after it needs a larger table before it can be bound here.
  std::vector<FieldBinding> s(std::size_t(F::AllowInsecureCertificate) + 1);
  auto at = [&s](F f) -> FieldBinding& { return s[std::size_t(f)]; };

  // This cell's whole value is the bool, so there is no member path to give the macro.
  at(F::OverrideDns) = bind(
      state::overrideDnsProvider, [](const bool& on) { return on; }, [](bool& m, bool on) { m = on; });
  at(F::DnsEnable) = QOR_FIELD_OF(patchClashConfigProvider, dns.enable);
  at(F::DnsListen) = QOR_FIELD_OF(patchClashConfigProvider, dns.listen);
  at(F::DnsUseHosts) = QOR_FIELD_OF(patchClashConfigProvider, dns.useHosts);
  at(F::DnsUseSystemHosts) = QOR_FIELD_OF(patchClashConfigProvider, dns.useSystemHosts);
  at(F::DnsIpv6) = QOR_FIELD_OF(patchClashConfigProvider, dns.ipv6);
  at(F::DnsRespectRules) = QOR_FIELD_OF(patchClashConfigProvider, dns.respectRules);
  at(F::DnsPreferH3) = QOR_FIELD_OF(patchClashConfigProvider, dns.preferH3);
  at(F::DnsMode) = QOR_FIELD_OF(patchClashConfigProvider, dns.enhancedMode);
  at(F::DnsFakeIpRange) = QOR_FIELD_OF(patchClashConfigProvider, dns.fakeIpRange);
  at(F::DnsFakeIpFilter) = QOR_FIELD_OF(patchClashConfigProvider, dns.fakeIpFilter);
  at(F::DnsDefaultNameserver) = QOR_FIELD_OF(patchClashConfigProvider, dns.defaultNameserver);
  at(F::DnsNameserverPolicy) = QOR_FIELD_OF(patchClashConfigProvider, dns.nameserverPolicy);
  at(F::DnsNameserver) = QOR_FIELD_OF(patchClashConfigProvider, dns.nameserver);
  at(F::DnsFallback) = QOR_FIELD_OF(patchClashConfigProvider, dns.fallback);
  at(F::DnsProxyServerNameserver) = QOR_FIELD_OF(patchClashConfigProvider, dns.proxyServerNameserver);
  at(F::FallbackGeoip) = QOR_FIELD_OF(patchClashConfigProvider, dns.fallbackFilter.geoip);
  at(F::FallbackGeoipCode) = QOR_FIELD_OF(patchClashConfigProvider, dns.fallbackFilter.geoipCode);
  at(F::FallbackGeosite) = QOR_FIELD_OF(patchClashConfigProvider, dns.fallbackFilter.geosite);
  at(F::FallbackIpcidr) = QOR_FIELD_OF(patchClashConfigProvider, dns.fallbackFilter.ipcidr);
  at(F::FallbackDomain) = QOR_FIELD_OF(patchClashConfigProvider, dns.fallbackFilter.domain);

  at(F::GlobalUa) = QOR_FIELD_OF(patchClashConfigProvider, globalUa);
  at(F::KeepAliveInterval) = QOR_FIELD_OF(patchClashConfigProvider, keepAliveInterval);
  // Kept in the application's settings, unlike its neighbours here, which belong to the patch
  // configuration.
  at(F::TestUrl) = QOR_FIELD_OF(appSettingProvider, testUrl);
  at(F::MixedPort) = QOR_FIELD_OF(patchClashConfigProvider, mixedPort);
  at(F::Hosts) = QOR_FIELD_OF(patchClashConfigProvider, hosts);
  at(F::Ipv6) = QOR_FIELD_OF(patchClashConfigProvider, ipv6);
  at(F::AllowLan) = QOR_FIELD_OF(patchClashConfigProvider, allowLan);
  at(F::UnifiedDelay) = QOR_FIELD_OF(patchClashConfigProvider, unifiedDelay);
  at(F::AppendSystemDns) = QOR_FIELD_OF(networkSettingProvider, appendSystemDns);
  // On only for FindProcessMode::always; switching off stores FindProcessMode::off.
  at(F::FindProcess) = bindSwitch(
      patchClashConfigProvider, [](const ClashConfig& m) { return m.findProcessMode; },
      [](ClashConfig& m, FindProcessMode v) { m.findProcessMode = v; }, FindProcessMode::always, FindProcessMode::off);
  at(F::TcpConcurrent) = QOR_FIELD_OF(patchClashConfigProvider, tcpConcurrent);
  // On stores GeodataLoader::memconservative and off stores GeodataLoader::standard.
  at(F::GeodataLowMemory) = bindSwitch(
      patchClashConfigProvider, [](const ClashConfig& m) { return m.geodataLoader; },
      [](ClashConfig& m, GeodataLoader v) { m.geodataLoader = v; }, GeodataLoader::memconservative,
      GeodataLoader::standard);

  at(F::SystemProxy) = QOR_FIELD_OF(networkSettingProvider, systemProxy);
  at(F::ProxyGuard) = QOR_FIELD_OF(networkSettingProvider, enableProxyGuard);
  // Whatever reaches the field lies within the guard's limits.
  at(F::ProxyGuardInterval) = bind(
      networkSettingProvider, [](const NetworkProps& m) { return m.proxyGuardDuration; },
      [](NetworkProps& m, int v) { m.proxyGuardDuration = std::clamp(v, 5, 600); });
  at(F::BypassDomain) = QOR_FIELD_OF(networkSettingProvider, bypassDomain);
  at(F::Tun) = QOR_FIELD_OF(patchClashConfigProvider, tun.enable);
  at(F::AutoSetSystemDns) = QOR_FIELD_OF(networkSettingProvider, autoSetSystemDns);
  at(F::TunStack) = QOR_FIELD_OF(patchClashConfigProvider, tun.stack);
  at(F::VpnEnable) = QOR_FIELD_OF(vpnSettingProvider, enable);
  // Same member name as the field bound to SystemProxy, but in another cell, so writing one leaves
  // the other as it was.
  at(F::VpnSystemProxy) = QOR_FIELD_OF(vpnSettingProvider, systemProxy);

  at(F::MinimizeOnExit) = QOR_FIELD_OF(appSettingProvider, minimizeOnExit);
  at(F::AutoLaunch) = QOR_FIELD_OF(appSettingProvider, autoLaunch);
  at(F::SilentLaunch) = QOR_FIELD_OF(appSettingProvider, silentLaunch);
  at(F::AutoRun) = QOR_FIELD_OF(appSettingProvider, autoRun);
  at(F::CloseConnections) = QOR_FIELD_OF(appSettingProvider, closeConnections);
  at(F::OnlyStatisticsProxy) = QOR_FIELD_OF(appSettingProvider, onlyStatisticsProxy);
  at(F::AutoCheckUpdate) = QOR_FIELD_OF(appSettingProvider, autoCheckUpdate);
  at(F::AllowInsecureCertificate) = QOR_FIELD_OF(appSettingProvider, allowInsecureCertificate);
  return s;
}

#undef QOR_FIELD_OF

const FieldBinding* bindingOf(SettingField::Field f) {
  // Built on first use and never changed afterwards, so the pointers handed out stay valid.
  static const std::vector<FieldBinding> bindings = makeBindings();
  const auto i = std::size_t(f);
  // The bounds test must come before the lookup. A negative field becomes a huge unsigned number
  // and fails it too, and a field without a binding answers null like None does.
  if (f == SettingField::Field::None || i >= bindings.size() || !bindings[i].read) return nullptr;
  return &bindings[i];
}

}  // namespace

SettingField::SettingField(QObject* parent)
    : SettingField(Field::None, view::ViewContext::instance().container(), parent) {}

SettingField::SettingField(Field field, state::Container* container, QObject* parent)
    : QObject(parent), container_(container), field_(field) {
  rewatch();
}

void SettingField::setField(Field field) {
  if (field == field_) return;
  field_ = field;
  // The watch moves to the new field before the signals go out, so a handler that writes at once
  // already has its change watched.
  rewatch();
  emit fieldChanged();
  // Another field means another value, though no cell has changed; without this signal QML would
  // go on showing the old field's value.
  emit valueChanged();
}

void SettingField::rewatch() {
  // Dropped before the early return, so a field set to None does not keep reporting changes of the
  // one before.
  watch_.reset();
  const FieldBinding* s = bindingOf(field_);
  if (!s || !container_) return;
  watch_ = s->watch(*container_, [this] { emit valueChanged(); });
}

QVariant SettingField::value() const {
  const FieldBinding* s = bindingOf(field_);
  // Read from the cell each time; with no binding or no container the result is an invalid
  // QVariant.
  return s && container_ ? s->read(*container_) : QVariant();
}

// False covers three cases: no bound field, no container, and a value the field's type cannot
// take.
bool SettingField::write(const QVariant& value) {
  const FieldBinding* s = bindingOf(field_);
  if (!s || !container_) return false;
  // Arrays and objects from QML may arrive wrapped.
  const QVariant plain =
      value.metaType() == QMetaType::fromType<QJSValue>() ? value.value<QJSValue>().toVariant() : value;
  return s->write(*container_, plain);
}

void SettingField::toggle() {
  const QVariant now = value();
  // Does nothing for a field that is not a bool, nor for None, whose value is invalid.
  if (now.typeId() == QMetaType::Bool) write(!now.toBool());
}

QStringList SettingField::choices() const {
  const FieldBinding* s = bindingOf(field_);
  // An empty list for fields that are not enums, so a caller need not ask about the type first.
  return s && s->choices ? s->choices() : QStringList();
}

DnsReset::DnsReset(QObject* parent) : DnsReset(view::ViewContext::instance().container(), parent) {}

void DnsReset::reset() {
  if (!container_) return;
  container_->update(state::patchClashConfigProvider, [](ClashConfig c) {
    // Replaces the whole block with its defaults and keeps the rest of the configuration.
    // OverrideDns has a cell of its own and is not reset.
    c.dns = Dns{};
    return c;
  });
}

TestUrlState::TestUrlState(QObject* parent) : TestUrlState(view::ViewContext::instance().container(), parent) {}

TestUrlState::TestUrlState(state::Container* container, QObject* parent) : QObject(parent), container_(container) {
  if (!container_) return;
  // The two watches share one signal: the remote configuration decides `readOnly`, the other cell
  // gives `effective`, and either may change alone.
  watches_.push_back(container_->watch(actions::remoteConfigProvider, [this](const auto&) { emit changed(); }));
  watches_.push_back(container_->watch(actions::effectiveTestUrlProvider, [this](const QString&) { emit changed(); }));
}

bool TestUrlState::readOnly() const {
  if (!container_) return false;
  const auto remote = container_->read(actions::remoteConfigProvider);
  // Read-only once the remote configuration names a test URL. One made only of spaces counts as
  // none, and so does an absent configuration.
  return remote && !remote->testUrl.trimmed().isEmpty();
}

QString TestUrlState::effective() const {
  // Without a container the text is empty; the built-in default is not put in its place.
  return container_ ? container_->read(actions::effectiveTestUrlProvider) : QString();
}

// Needs no container, so it answers even when the other two have nothing to read.
QString TestUrlState::buildDefault() const { return ModelDefaults::testUrl(); }

}  // namespace qor::view

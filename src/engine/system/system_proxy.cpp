/*
 * Reads and changes the desktop's proxy settings, and on macOS its DNS servers, by running
 * command-line tools: networksetup and a few helpers on macOS, gsettings on GNOME. A caller takes
 * the JSON from saveProxy before its first setProxy and hands it to restoreProxy later. Both
 * drivers save everything or nothing, and restoreProxy falls back to clearProxy when the JSON is
 * incomplete. Bypass entries pass through systemBypassEntries before either tool gets them. For
 * DNS, saved_ carries the service and its servers from adding the resolver to taking it out again.
 * systemProxyDriver picks the driver to use.
 */
#include "engine/system/system_proxy.h"

#include <algorithm>
#include <map>

#include <QMap>
#include <QRegularExpression>
#include <QStandardPaths>

#include "base/deployment.h"
#include "base/enums.h"
#include "common/print.h"

namespace qor::engine {

namespace {

// networksetup takes this word in place of a list to clear the bypass domains or the DNS servers;
// a command with no value at all would be incomplete.
const QString kEmpty = QStringLiteral("Empty");
// Same order as kProxyStateOptions: macProxyKinds pairs the two lists by index, so a change to one
// needs the same change in the other.
const QStringList kProxyOptions{QStringLiteral("-setwebproxy"), QStringLiteral("-setsecurewebproxy"),
                                QStringLiteral("-setsocksfirewallproxy")};
const QStringList kProxyStateOptions{QStringLiteral("-setwebproxystate"), QStringLiteral("-setsecurewebproxystate"),
                                     QStringLiteral("-setsocksfirewallproxystate")};
const QStringList kGnomeKinds{QStringLiteral(".http"), QStringLiteral(".https"), QStringLiteral(".socks")};

// Checks the characters only, not that the address is well formed. That is enough to drop the
// sentence networksetup prints when a service has no DNS servers, since it contains spaces and
// letters beyond F.
bool isAddress(const QString& s) {
  static const QRegularExpression re(QStringLiteral("^[0-9A-Fa-f:.]+$"));
  return re.match(s).hasMatch();
}

// Trims each line and drops blank ones, so callers can compare line starts and count lines without
// caring about indentation or a final newline.
QStringList outputLines(const CommandResult& r) {
  QStringList lines;
  for (const QString& line : r.text().split(u'\n')) {
    const QString t = line.trimmed();
    if (!t.isEmpty()) lines << t;
  }
  return lines;
}

// The AppleScript joins its arguments, each in its own quotes, into one command
// run with administrator rights; no value is ever part of the script's text.
const QStringList& adminScript() {
  static const QStringList lines{// An AppleScript program, not user text.
                                 QStringLiteral("on run argv"),
                                 QStringLiteral("set cmd to \"\""),
                                 QStringLiteral("repeat with a in argv"),
                                 QStringLiteral("set cmd to cmd & quoted form of (a as text) & \" \""),
                                 QStringLiteral("end repeat"),
                                 QStringLiteral("do shell script cmd with administrator privileges"),
                                 QStringLiteral("end run")};
  return lines;
}

}  // namespace

// Keeps the entries that can go to a system tool unchanged. A leading dash is refused because
// networksetup could read it as an option, and quotes, commas and spaces because setProxy for
// GNOME builds a quoted list from the result. Blank entries vanish silently; others are logged
// without their text.
QStringList safeBypassEntries(const std::vector<QString>& entries) {
  static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9.*:_/\\[\\]<>-]{1,512}$"));
  QStringList out;
  for (const QString& e : entries) {
    const QString t = e.trimmed();
    if (!t.startsWith(u'-') && allowed.match(t).hasMatch())
      out << t;
    else if (!t.isEmpty())
      CommonPrint::log(QStringLiteral("bypass entry refused"), LogLevel::warning);
  }
  return out;
}

// Turns a star pattern over IPv4 groups into CIDR blocks and returns any other entry as it came.
// The groups before the star fix the prefix, and the digits next to the star narrow the following
// group. "10.*" has one whole group and no digits, so it becomes a single /8; "*.example.com" does
// not match and stays as it is.
QStringList bypassAsRanges(const QString& entry) {
  // Whole groups each followed by a dot, then at most two digits of a group, then the star.
  static const QRegularExpression pattern(QStringLiteral("^((?:\\d{1,3}\\.){1,3})(\\d{0,2})\\*$"));
  const auto m = pattern.match(entry);
  if (!m.hasMatch()) return {entry};
  std::vector<int> groups;
  for (const QString& g : m.captured(1).split(u'.', Qt::SkipEmptyParts)) {
    const int v = g.toInt();
    if (v > 255) return {entry};  // not an address pattern: left as it is
    groups.push_back(v);
  }
  const QString partial = m.captured(2);
  int lo = 0;
  int hi = 255;
  if (!partial.isEmpty()) {
    // The digits are taken as the leading ones of a group with one more to come: 1 gives 10 to 19,
    // and 25 gives 250 to 259, cut to 255.
    lo = partial.toInt() * 10;
    hi = std::min(lo + 9, 255);
  }
  // Writes the block that starts at value in the group after the fixed ones, padding with zeros to
  // four groups. The prefix is eight bits for each fixed group plus the bits used in this one: one
  // fixed group and 6 bits give /14.
  const auto cidr = [&groups](int value, int bits) {
    QStringList parts;
    for (int g : groups) parts << QString::number(g);
    parts << QString::number(value);
    while (parts.size() < 4) parts << QStringLiteral("0");
    return QStringLiteral("%1/%2").arg(parts.join(u'.')).arg(int(groups.size()) * 8 + bits);
  };
  QStringList out;
  // The range of the next group as the fewest aligned blocks.
  while (lo <= hi) {
    // Takes the largest power of two that starts on its own multiple and does not run past hi;
    // size 1 fits at worst, so the loop advances each time. For "172.1*" the range 10 to 19
    // becomes 10-11 (/15), 12-15 (/14) and 16-19 (/14).
    int size = 256;
    while (size > 1 && (lo % size != 0 || lo + size - 1 > hi)) size /= 2;
    // A block of 256 leaves no bits fixed in this group and a block of 1 fixes all 8; each halving
    // of the size adds one bit.
    int bits = 8;
    for (int s = size; s > 1; s /= 2) --bits;
    out << cidr(lo, bits);
    lo += size;
  }
  return out;
}

// Checks come first, so bypassAsRanges sees trimmed entries only. Patterns that expand to the same
// block are written once, in the order they first appear.
QStringList systemBypassEntries(const std::vector<QString>& entries) {
  QStringList out;
  for (const QString& e : safeBypassEntries(entries))
    for (const QString& r : bypassAsRanges(e))
      if (!out.contains(r)) out << r;
  return out;
}

// ---------------------------------------------------------------------------
// macOS

MacSystemProxy::MacSystemProxy(CommandRunner& runner, QString resolver)
    : runner_(runner), resolver_(std::move(resolver)) {}

QCoro::Task<QStringList> MacSystemProxy::enabledServices() {
  const auto r = co_await runner_.run(kNetworkSetup, argv(QStringLiteral("-listallnetworkservices")));
  QStringList services;
  if (!r.ok()) co_return services;
  const QStringList lines = outputLines(r);
  for (qsizetype i = 1; i < lines.size(); ++i)  // the first line explains the asterisk
    if (!lines[i].startsWith(u'*')) services << lines[i];
  co_return services;
}

// Finds the network service behind the default route. route names only a device such as en0, while
// networksetup wants a service name such as "Wi-Fi", so the service order listing is used to get
// from one to the other. None when there is no default route or no listed service uses its device.
QCoro::Task<std::optional<QString>> MacSystemProxy::defaultService() {
  const auto route =
      co_await runner_.run(kRoute, argv(QStringLiteral("-n"), QStringLiteral("get"), QStringLiteral("default")));
  // The text after the ten characters of "interface:" is the device name.
  QString device;
  for (const QString& line : outputLines(route))
    if (line.startsWith(QLatin1String("interface:"))) device = line.mid(10).trimmed();
  if (device.isEmpty()) co_return std::nullopt;
  const auto order = co_await runner_.run(kNetworkSetup, argv(QStringLiteral("-listnetworkserviceorder")));
  static const QRegularExpression serviceLine(QStringLiteral("^\\(\\d+\\)\\s+(.+)$"));
  static const QRegularExpression portLine(QStringLiteral("Device:\\s*([^)\\s]+)"));
  QString current;
  // A service takes two lines: "(1) Wi-Fi" sets current, then "(Hardware Port: Wi-Fi, Device:
  // en0)" is compared with the device. The name therefore has to be remembered until the line
  // after it.
  for (const QString& line : outputLines(order)) {
    if (const auto m = serviceLine.match(line); m.hasMatch()) {
      current = m.captured(1);
    } else if (const auto p = portLine.match(line); p.hasMatch() && p.captured(1) == device && !current.isEmpty()) {
      co_return current;
    }
  }
  co_return std::nullopt;
}

QCoro::Task<bool> MacSystemProxy::setProxy(int port, std::vector<QString> bypass) {
  const QString p = QString::number(port);
  const QStringList domains = systemBypassEntries(bypass);
  // The awaited command stands left of "&& ok" throughout these drivers, so a failure is
  // remembered but the remaining commands still run. With the operands swapped, the first failure
  // would leave the other services untouched.
  bool ok = true;
  const QStringList services = co_await enabledServices();
  for (const QString& s : services) {
    for (const QString& option : kProxyOptions)
      ok = (co_await runner_.run(kNetworkSetup, argv(option, s, kLoopbackProxyHost, p))).ok() && ok;
    QStringList args = argv(QStringLiteral("-setproxybypassdomains"), s);
    args << (domains.isEmpty() ? argv(kEmpty) : domains);
    ok = (co_await runner_.run(kNetworkSetup, args)).ok() && ok;
  }
  co_return ok;
}

// Switches the three proxies off but leaves their server and port in place, along with the bypass
// domains.
QCoro::Task<bool> MacSystemProxy::clearProxy() {
  bool ok = true;
  const QStringList services = co_await enabledServices();
  for (const QString& s : services)
    for (const QString& option : kProxyStateOptions)
      ok = (co_await runner_.run(kNetworkSetup, argv(option, s, QStringLiteral("off")))).ok() && ok;
  co_return ok;
}

namespace {
const std::string kSavedServices = "networksetup";
const QString kProxyOn = QStringLiteral("on");
const QString kProxyOff = QStringLiteral("off");

// Ties the name of a proxy in the saved JSON to the networksetup options that read it, write its
// server and switch it on or off.
struct MacProxyKind {
  std::string name;
  QString get, set, state;
};

// saveProxy, savedService and restoreProxy all walk this list. The names are keys in the saved
// file, so renaming one makes files already on disk count as incomplete.
const std::vector<MacProxyKind>& macProxyKinds() {
  static const std::vector<MacProxyKind> kinds{
      {"web", QStringLiteral("-getwebproxy"), kProxyOptions[0], kProxyStateOptions[0]},
      {"secureweb", QStringLiteral("-getsecurewebproxy"), kProxyOptions[1], kProxyStateOptions[1]},
      {"socks", QStringLiteral("-getsocksfirewallproxy"), kProxyOptions[2], kProxyStateOptions[2]}};
  return kinds;
}

// One proxy of a service as it is written back.
struct MacProxy {
  bool enabled = false;
  QString server;
  int port = 0;
};

struct MacServiceProxies {
  std::vector<MacProxy> proxies;  // in the order of macProxyKinds()
  QStringList bypass;
  QString autoProxyUrl;
  bool autoProxyEnabled = false;
};

// Values go to networksetup as arguments of their own; each is still held to
// what it can be, so a saved file cannot slip an option in.
bool isProxyHost(const QString& host) {
  static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9._:%\\[\\]-]{1,253}$"));
  return !host.startsWith(u'-') && re.match(host).hasMatch();
}
bool isProxyPort(qint64 port) { return port >= 0 && port <= 65535; }
bool isAutoProxyUrl(const QString& url) {
  static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://[^\\s]{1,2048}$"));
  return re.match(url).hasMatch();
}
// The list has to come through safeBypassEntries unchanged: one refused, blank or untrimmed entry
// makes the whole list unacceptable rather than shorter.
bool areBypassDomains(const QStringList& domains) {
  return safeBypassEntries(std::vector<QString>(domains.begin(), domains.end())) == domains;
}

// The "Name: value" lines of a networksetup reading; none when the tool failed.
std::optional<QMap<QString, QString>> readingFields(const CommandResult& r) {
  if (!r.ok()) return std::nullopt;
  QMap<QString, QString> fields;
  for (const QString& line : outputLines(r)) {
    const qsizetype colon = line.indexOf(u':');
    if (colon > 0) fields.insert(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
  }
  return fields;
}

// Any other word, including the empty text of a missing field, gives none, and the callers then
// treat the whole reading as not understood.
std::optional<bool> yesNo(const QString& v) {
  if (v == QLatin1String("Yes")) return true;
  if (v == QLatin1String("No")) return false;
  return std::nullopt;
}

// "Enabled: Yes|No", "Server: h", "Port: n", "Authenticated Proxy Enabled: 0|1".
std::optional<Json> parseProxyReading(const CommandResult& r) {
  const auto f = readingFields(r);
  if (!f || !f->contains(QStringLiteral("Server")) || !f->contains(QStringLiteral("Port"))) return std::nullopt;
  const std::optional<bool> enabled = yesNo(f->value(QStringLiteral("Enabled")));
  const QString server = f->value(QStringLiteral("Server"));
  bool numeric = false;
  const int port = f->value(QStringLiteral("Port")).toInt(&numeric);
  // networksetup's field name, not user text.
  const QString authenticated = f->value(QStringLiteral("Authenticated Proxy Enabled"), QStringLiteral("0"));
  // An empty server is accepted, since a service that never had a proxy reports one; restoreProxy
  // then writes only the on or off state.
  if (!enabled || !numeric || !isProxyPort(port) || (!server.isEmpty() && !isProxyHost(server)) ||
      (authenticated != QLatin1String("0") && authenticated != QLatin1String("1")))
    return std::nullopt;
  Json proxy = Json::object();
  proxy["enabled"] = *enabled;
  proxy["server"] = server.toStdString();
  proxy["port"] = port;
  proxy["authenticated"] = authenticated == QLatin1String("1");
  return proxy;
}

// One domain a line, or the sentence that there are none.
std::optional<Json> parseBypassReading(const CommandResult& r) {
  if (!r.ok()) return std::nullopt;
  const QStringList lines = outputLines(r);
  if (lines.isEmpty()) return std::nullopt;
  Json domains = Json::array();
  // networksetup's own sentence, not user text.
  if (lines.size() == 1 && lines[0].startsWith(QLatin1String("There aren't any bypass domains set on"))) return domains;
  // An unexpected message from the tool normally contains spaces and fails this check, so it is
  // not saved as if it were a domain.
  if (!areBypassDomains(lines)) return std::nullopt;
  for (const QString& d : lines) domains.push_back(d.toStdString());
  return domains;
}

// "URL: u" ("(null)" when none was ever set) and "Enabled: Yes|No".
std::optional<Json> parseAutoProxyReading(const CommandResult& r) {
  const auto f = readingFields(r);
  if (!f || !f->contains(QStringLiteral("URL"))) return std::nullopt;
  const std::optional<bool> enabled = yesNo(f->value(QStringLiteral("Enabled")));
  QString url = f->value(QStringLiteral("URL"));
  // Stored as an empty URL, which restoreProxy takes as a sign to skip -setautoproxyurl and write
  // only the state.
  if (url == QLatin1String("(null)")) url.clear();
  if (!enabled || (!url.isEmpty() && !isAutoProxyUrl(url))) return std::nullopt;
  Json autoProxy = Json::object();
  autoProxy["url"] = url.toStdString();
  autoProxy["enabled"] = *enabled;
  return autoProxy;
}

// Reads one proxy back from the saved file, which may have been edited or cut short. Each key is
// tested for presence and type before it is read, because indexing a constant Json by a missing
// key is undefined and get throws on the wrong type.
std::optional<MacProxy> savedProxy(const Json& j) {
  if (!j.is_object() || !j.contains("enabled") || !j["enabled"].is_boolean() || !j.contains("server") ||
      !j["server"].is_string() || !j.contains("port") || !j["port"].is_number_integer())
    return std::nullopt;
  MacProxy p{j["enabled"].get<bool>(), QString::fromStdString(j["server"].get<std::string>()), 0};
  // The range is checked on the 64-bit value before narrowing: 4294967376 cut to 32 bits would
  // pass as port 80.
  const auto port = j["port"].get<qint64>();
  if (!isProxyPort(port) || (!p.server.isEmpty() && !isProxyHost(p.server))) return std::nullopt;
  p.port = int(port);
  return p;
}

std::optional<MacServiceProxies> savedService(const Json& j) {
  if (!j.is_object()) return std::nullopt;
  MacServiceProxies out;
  for (const MacProxyKind& k : macProxyKinds()) {
    // A missing key becomes a null Json, which savedProxy refuses because it is not an object. The
    // proxies are pushed in the order of macProxyKinds, and restoreProxy relies on that index.
    const std::optional<MacProxy> p = savedProxy(j.value(k.name, Json()));
    if (!p) return std::nullopt;
    out.proxies.push_back(*p);
  }
  const Json bypass = j.value("bypass", Json());
  if (!bypass.is_array()) return std::nullopt;
  for (const Json& d : bypass) {
    if (!d.is_string()) return std::nullopt;
    out.bypass << QString::fromStdString(d.get<std::string>());
  }
  if (!areBypassDomains(out.bypass)) return std::nullopt;
  const Json autoProxy = j.value("autoproxy", Json());
  if (!autoProxy.is_object() || !autoProxy.contains("url") || !autoProxy["url"].is_string() ||
      !autoProxy.contains("enabled") || !autoProxy["enabled"].is_boolean())
    return std::nullopt;
  out.autoProxyUrl = QString::fromStdString(autoProxy["url"].get<std::string>());
  out.autoProxyEnabled = autoProxy["enabled"].get<bool>();
  if (!out.autoProxyUrl.isEmpty() && !isAutoProxyUrl(out.autoProxyUrl)) return std::nullopt;
  return out;
}

// The saved services by name; none when any of them is not understood.
std::optional<std::map<QString, MacServiceProxies>> savedServices(const Json& saved) {
  // An absent or foreign layout ends as a null value and gives none. An empty object is different:
  // it gives an empty map, and restoreProxy then turns the proxies off on each enabled service.
  const Json services = saved.is_object() ? saved.value(kSavedServices, Json()) : Json();
  if (!services.is_object()) return std::nullopt;
  std::map<QString, MacServiceProxies> out;
  for (const auto& [name, value] : services.items()) {
    std::optional<MacServiceProxies> s = savedService(value);
    if (!s) return std::nullopt;
    out.emplace(QString::fromStdString(name), std::move(*s));
  }
  return out;
}
}  // namespace

// Builds one object per enabled service under "networksetup", such as "Wi-Fi" with "web",
// "secureweb", "socks", "bypass" and "autoproxy". A single reading that is not understood gives
// none for the whole save, because a partial file would be refused by savedServices anyway.
// ProxyManager then has nothing to put back and clears the proxy instead.
QCoro::Task<std::optional<Json>> MacSystemProxy::saveProxy() {
  const auto logUnreadable = [] {
    CommonPrint::log(QStringLiteral("the system proxy settings could not be read"), LogLevel::warning);
  };
  Json services = Json::object();
  const QStringList enabled = co_await enabledServices();
  for (const QString& s : enabled) {
    Json service = Json::object();
    for (const MacProxyKind& k : macProxyKinds()) {
      const CommandResult r = co_await runner_.run(kNetworkSetup, argv(k.get, s));
      const std::optional<Json> proxy = parseProxyReading(r);
      if (!proxy) {
        logUnreadable();
        co_return std::nullopt;
      }
      service[k.name] = *proxy;
    }
    const CommandResult bypassReading =
        co_await runner_.run(kNetworkSetup, argv(QStringLiteral("-getproxybypassdomains"), s));
    const std::optional<Json> bypass = parseBypassReading(bypassReading);
    if (!bypass) {
      logUnreadable();
      co_return std::nullopt;
    }
    const CommandResult autoReading = co_await runner_.run(kNetworkSetup, argv(QStringLiteral("-getautoproxyurl"), s));
    const std::optional<Json> autoProxy = parseAutoProxyReading(autoReading);
    if (!autoProxy) {
      logUnreadable();
      co_return std::nullopt;
    }
    service["bypass"] = *bypass;
    service["autoproxy"] = *autoProxy;
    services[s.toStdString()] = service;
  }
  Json saved = Json::object();
  saved[kSavedServices] = services;
  co_return saved;
}

// Checks the whole JSON before the first command, so a damaged file leads to clearProxy and not to
// half-written settings. After that a failed command does not stop the rest; it only makes the
// result false, on which ProxyManager keeps its marker and the saved file.
QCoro::Task<bool> MacSystemProxy::restoreProxy(Json saved) {
  const std::optional<std::map<QString, MacServiceProxies>> services = savedServices(saved);
  if (!services) {
    // Nothing is guessed at, but the proxies do not stay pointing at this application.
    CommonPrint::log(QStringLiteral("the saved system proxy settings are incomplete; the proxy is turned off"),
                     LogLevel::warning);
    co_return co_await clearProxy();
  }
  bool ok = true;
  // The services enabled now decide what is written; a saved service that has since been removed
  // or disabled is passed over.
  const QStringList present = co_await enabledServices();
  for (const QString& s : present) {
    const auto found = services->find(s);
    if (found == services->end()) {
      // Enabled since the settings were saved: it may hold our proxy, and there is nothing of the user's to put back.
      for (const QString& option : kProxyStateOptions)
        ok = (co_await runner_.run(kNetworkSetup, argv(option, s, kProxyOff))).ok() && ok;
      continue;
    }
    const MacServiceProxies& m = found->second;
    const auto& kinds = macProxyKinds();
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      const MacProxy& p = m.proxies[i];
      // Writing a server turns that proxy on, so the state follows it.
      if (!p.server.isEmpty())
        ok = (co_await runner_.run(kNetworkSetup, argv(kinds[i].set, s, p.server, QString::number(p.port)))).ok() && ok;
      ok = (co_await runner_.run(kNetworkSetup, argv(kinds[i].state, s, p.enabled ? kProxyOn : kProxyOff))).ok() && ok;
    }
    QStringList bypassArgs = argv(QStringLiteral("-setproxybypassdomains"), s);
    bypassArgs << (m.bypass.isEmpty() ? argv(kEmpty) : m.bypass);
    ok = (co_await runner_.run(kNetworkSetup, bypassArgs)).ok() && ok;
    // There is no URL to write when none was saved, but the state below is written either way.
    if (!m.autoProxyUrl.isEmpty())
      ok =
          (co_await runner_.run(kNetworkSetup, argv(QStringLiteral("-setautoproxyurl"), s, m.autoProxyUrl))).ok() && ok;
    ok = (co_await runner_.run(
              kNetworkSetup, argv(QStringLiteral("-setautoproxystate"), s, m.autoProxyEnabled ? kProxyOn : kProxyOff)))
             .ok() &&
         ok;
  }
  co_return ok;
}

// Each script line gets its own -e. What follows the script reaches it as argv, so the program and
// its arguments stay separate values until the script quotes them.
QStringList MacSystemProxy::adminScriptArguments(const QString& program, const QStringList& arguments) {
  QStringList out;
  for (const QString& line : adminScript()) out << QStringLiteral("-e") << line;
  out << program << arguments;
  return out;
}

// Tries the command as the current user first, so the administrator prompt appears only after a
// failure. Any failure leads there, not just one caused by missing rights.
QCoro::Task<bool> MacSystemProxy::runWithAdminFallback(QString program, QStringList arguments) {
  // Named before it is tested (a coroutine pitfall of this compiler).
  const CommandResult plain = co_await runner_.run(program, arguments);
  if (plain.ok()) co_return true;
  co_return (co_await runner_.run(kOsascript, adminScriptArguments(program, arguments))).ok();
}

QCoro::Task<bool> MacSystemProxy::flushDns() {
  // Both commands run even if the first fails, because each result is stored before they are
  // combined.
  const bool a = (co_await runner_.run(kDscacheutil, argv(QStringLiteral("-flushcache")))).ok();
  const bool b = (co_await runner_.run(kKillall, argv(QStringLiteral("-HUP"), QStringLiteral("mDNSResponder")))).ok();
  co_return a&& b;
}

QCoro::Task<bool> MacSystemProxy::updateDns(bool restore) {
  co_return co_await dnsFlight_.run([this, restore] { return doUpdateDns(restore); });
}

// Adds the resolver in front of the DNS servers of one service, or takes it out again. saved_
// holds that service and its earlier servers, in memory only, so after a restart the restore has
// to work from the current list. False when there is no service to work on or the servers could
// not be set.
QCoro::Task<bool> MacSystemProxy::doUpdateDns(bool restore) {
  // With saved_ present its service is used even if the default route has moved since, because
  // that is the service holding our resolver.
  std::optional<QString> service;
  if (saved_)
    service = saved_->first;
  else
    service = co_await defaultService();
  if (!service) co_return false;
  QStringList current;
  const auto answer = co_await runner_.run(kNetworkSetup, argv(QStringLiteral("-getdnsservers"), *service));
  for (const QString& line : outputLines(answer))
    if (isAddress(line)) current << line;

  QStringList servers;
  if (restore) {
    // The servers kept when ours was added; after a restart, the current ones without ours.
    servers = saved_ ? saved_->second : current;
    // Our resolver must not survive a restore, whichever list was chosen. With servers A, ours, B
    // after a restart, A and B are written back.
    servers.removeAll(resolver_);
  } else {
    // A second request to add finds ours in place and leaves saved_ alone; storing this list would
    // replace the user's servers with one that includes ours.
    if (current.contains(resolver_)) co_return true;
    // Kept before the command runs, so a later restore has the earlier list even if the command
    // reports failure.
    saved_ = std::pair{*service, current};
    servers = argv(resolver_) + current;
  }
  QStringList args = argv(QStringLiteral("-setdnsservers"), *service);
  args << (servers.isEmpty() ? argv(kEmpty) : servers);
  const bool ok = co_await runWithAdminFallback(kNetworkSetup, args);
  // Forgotten only after a successful restore; after a failed one the next attempt still knows the
  // service and its servers.
  if (ok && restore) saved_.reset();
  // The cache is flushed even when the servers could not be set, and its outcome does not affect
  // the result.
  co_await flushDns();
  co_return ok;
}

// ---------------------------------------------------------------------------
// GNOME

QCoro::Task<bool> GnomeSystemProxy::set(QString schema, QString key, QString value) {
  co_return (co_await runner_.run(kGsettings, argv(QStringLiteral("set"), schema, key, value))).ok();
}

namespace {
const QString kGnomeProxy = QStringLiteral("org.gnome.system.proxy");
const QString kSavedKeys = QStringLiteral("gsettings");

// Every key the driver changes or that decides how the others are read, the mode last.
const std::vector<std::pair<QString, QString>>& gnomeKeys() {
  static const std::vector<std::pair<QString, QString>> keys{
      {kGnomeProxy + QStringLiteral(".http"), QStringLiteral("host")},
      {kGnomeProxy + QStringLiteral(".http"), QStringLiteral("port")},
      {kGnomeProxy + QStringLiteral(".https"), QStringLiteral("host")},
      {kGnomeProxy + QStringLiteral(".https"), QStringLiteral("port")},
      {kGnomeProxy + QStringLiteral(".socks"), QStringLiteral("host")},
      {kGnomeProxy + QStringLiteral(".socks"), QStringLiteral("port")},
      {kGnomeProxy, QStringLiteral("ignore-hosts")},
      {kGnomeProxy, QStringLiteral("autoconfig-url")},
      {kGnomeProxy, QStringLiteral("mode")}};
  return keys;
}

// Gives the JSON key for a setting, for example "org.gnome.system.proxy.http host". Saving and
// restoring both build it here, so the format has to stay the same for files already on disk to be
// found again.
std::string savedName(const std::pair<QString, QString>& k) { return (k.first + u' ' + k.second).toStdString(); }
}  // namespace

QCoro::Task<std::optional<Json>> GnomeSystemProxy::saveProxy() {
  Json values = Json::object();
  for (const auto& k : gnomeKeys()) {
    const CommandResult r = co_await runner_.run(kGsettings, argv(QStringLiteral("get"), k.first, k.second));
    // gsettings prints a value in its own notation, an empty string as two quotes, so blank output
    // means there was no reading. The text is stored as printed, quotes included, and goes back to
    // gsettings in that form.
    const QString value = r.text().trimmed();
    if (!r.ok() || value.isEmpty()) {
      CommonPrint::log(QStringLiteral("the system proxy settings could not be read"), LogLevel::warning);
      co_return std::nullopt;
    }
    values[savedName(k)] = value.toStdString();
  }
  Json saved = Json::object();
  saved[kSavedKeys.toStdString()] = values;
  co_return saved;
}

// Checks that each key is present as a string before any is written, so the fallback to clearProxy
// never follows a partial restore. Since gnomeKeys ends with the mode, the old hosts and ports are
// back before the old mode is.
QCoro::Task<bool> GnomeSystemProxy::restoreProxy(Json saved) {
  const Json values = saved.is_object() ? saved.value(kSavedKeys.toStdString(), Json()) : Json();
  // Only the known keys are written, each with its value as one argument that
  // gsettings reads as a value of that key's type.
  for (const auto& k : gnomeKeys()) {
    if (!values.is_object() || !values.contains(savedName(k)) || !values[savedName(k)].is_string()) {
      // Nothing is guessed at, but the proxy does not stay pointing at this application.
      CommonPrint::log(QStringLiteral("the saved system proxy settings are incomplete; the proxy is turned off"),
                       LogLevel::warning);
      co_return co_await clearProxy();
    }
  }
  bool ok = true;
  for (const auto& k : gnomeKeys()) {
    const QString value = QString::fromStdString(values[savedName(k)].get<std::string>());
    ok = co_await set(k.first, k.second, value) && ok;
  }
  co_return ok;
}

QCoro::Task<bool> GnomeSystemProxy::setProxy(int port, std::vector<QString> bypass) {
  const QString base = QStringLiteral("org.gnome.system.proxy");
  const QString p = QString::number(port);
  bool ok = true;
  for (const QString& kind : kGnomeKinds) {
    ok = co_await set(base + kind, QStringLiteral("host"), kLoopbackProxyHost) && ok;
    ok = co_await set(base + kind, QStringLiteral("port"), p) && ok;
  }
  // The checked entries hold no quotes, so the list literal cannot be broken out of.
  QStringList quoted;
  // Gives entries such as 'localhost', joined below into a bracketed list; without entries the
  // value is [], which clears the ignored hosts.
  for (const QString& e : systemBypassEntries(bypass)) quoted << QStringLiteral("'%1'").arg(e);
  ok = co_await set(base, QStringLiteral("ignore-hosts"),
                    QStringLiteral("[%1]").arg(quoted.join(QStringLiteral(", ")))) &&
       ok;
  // The mode goes last, so a desktop that had no proxy starts using this one only after its hosts,
  // ports and ignore list are written.
  ok = co_await set(base, QStringLiteral("mode"), QStringLiteral("manual")) && ok;
  co_return ok;
}

// Only the mode changes: hosts and ports stay written, but GNOME does not use them while the mode
// is none.
QCoro::Task<bool> GnomeSystemProxy::clearProxy() {
  co_return co_await set(QStringLiteral("org.gnome.system.proxy"), QStringLiteral("mode"), QStringLiteral("none"));
}

// ---------------------------------------------------------------------------

namespace {
// A driver set from outside takes precedence over the platform's own. It is not owned here, so it
// must outlive its use; setting null returns to the platform's choice.
SystemProxyDriver* gDriver = nullptr;

// A desktop without GSettings: nothing to set, nothing fails.
class NoSystemProxy final : public SystemProxyDriver {
 public:
  QCoro::Task<bool> setProxy(int, std::vector<QString>) override { co_return false; }
  QCoro::Task<bool> clearProxy() override { co_return true; }
  QCoro::Task<bool> updateDns(bool) override { co_return true; }
  QCoro::Task<bool> flushDns() override { co_return true; }
};
}  // namespace

// The three drivers are function statics, so the returned reference stays valid after the call, as
// the reference kept by ProxyManager requires. macOS is tested first, so a gsettings installed
// there does not select the GNOME driver.
SystemProxyDriver& systemProxyDriver() {
  if (gDriver) return *gDriver;
  static MacSystemProxy mac(commandRunner(), deploymentText("engineSystem.tunDnsResolver"));
  static GnomeSystemProxy gnome(commandRunner());
  static NoSystemProxy none;
  if (currentPlatform() == SupportPlatform::MacOS) return mac;
  if (!QStandardPaths::findExecutable(GnomeSystemProxy::kGsettings).isEmpty()) return gnome;
  return none;
}
void setSystemProxyDriver(SystemProxyDriver* driver) { gDriver = driver; }

}  // namespace qor::engine

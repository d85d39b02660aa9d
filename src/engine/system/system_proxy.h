#pragma once
// The computer's system proxy and DNS, one driver per platform. Every tool runs
// through the command runner with an argument list. Bypass entries are checked
// first: only host, wildcard, address and range characters, never a leading "-".

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>
#include <QCoro/QCoroTask>

#include "base/async.h"
#include "base/record.h"
#include "engine/system/command_runner.h"

namespace qor::engine {

inline const QString kLoopbackProxyHost = QStringLiteral("127.0.0.1");

// The entries a tool may be given; the others are dropped (and logged).
QStringList safeBypassEntries(const std::vector<QString>& entries);

// An IPv4 prefix pattern as address ranges every reader takes the same way: "10.*"
// is 10.0.0.0/8, "172.16.*" 172.16.0.0/16, and a partial last group with a star
// stands for that group followed by one more digit ("172.2*": 172.20 to 172.29,
// the private networks between 172.16–19 and 172.30–31, never the public 172.2.x
// or 172.200–255). Any other entry (names, "*.local", addresses, ranges) is kept.
QStringList bypassAsRanges(const QString& entry);
// safeBypassEntries with every prefix pattern written as its ranges.
QStringList systemBypassEntries(const std::vector<QString>& entries);

class SystemProxyDriver {
 public:
  virtual ~SystemProxyDriver() = default;
  virtual QCoro::Task<bool> setProxy(int port, std::vector<QString> bypass) = 0;
  virtual QCoro::Task<bool> clearProxy() = 0;
  // What the computer's proxy settings hold now, in a form restoreProxy puts back;
  // none when this driver cannot read them (clearing then turns the proxy off).
  virtual QCoro::Task<std::optional<Json>> saveProxy() { co_return std::nullopt; }
  // Puts back what saveProxy gave.
  virtual QCoro::Task<bool> restoreProxy(Json saved) {
    (void)saved;
    co_return co_await clearProxy();
  }
  // restore false: add the application's resolver to the default service's DNS
  // servers; true: put the saved servers back.
  virtual QCoro::Task<bool> updateDns(bool restore) = 0;
  virtual QCoro::Task<bool> flushDns() = 0;
};

// macOS: networksetup on every enabled network service, the default route for the
// DNS service, dscacheutil and killall for the cache, osascript when a DNS change
// needs administrator rights.
class MacSystemProxy final : public SystemProxyDriver {
 public:
  static inline const QString kNetworkSetup = QStringLiteral("/usr/sbin/networksetup");
  static inline const QString kRoute = QStringLiteral("/sbin/route");
  static inline const QString kDscacheutil = QStringLiteral("/usr/bin/dscacheutil");
  static inline const QString kKillall = QStringLiteral("/usr/bin/killall");
  static inline const QString kOsascript = QStringLiteral("/usr/bin/osascript");

  // resolver: the address added to the DNS servers while TUN runs.
  MacSystemProxy(CommandRunner& runner, QString resolver);

  QCoro::Task<bool> setProxy(int port, std::vector<QString> bypass) override;
  QCoro::Task<bool> clearProxy() override;
  // For every enabled service, its web, secure web and SOCKS proxy, bypass domains
  // and automatic configuration as networksetup reports them:
  // {"networksetup": {"<service>": {"web": {"enabled", "server", "port",
  // "authenticated"}, "secureweb": {...}, "socks": {...}, "bypass": [...],
  // "autoproxy": {"url", "enabled"}}}}. None when a reading fails or is not understood.
  QCoro::Task<std::optional<Json>> saveProxy() override;
  // Writes each saved service that is still there back; an enabled service with
  // nothing saved has its proxies turned off. Saved settings that are not
  // understood turn the proxies off everywhere.
  QCoro::Task<bool> restoreProxy(Json saved) override;
  // A second call while one runs gets the same pending result.
  QCoro::Task<bool> updateDns(bool restore) override;
  QCoro::Task<bool> flushDns() override;

  // The enabled services of `networksetup -listallnetworkservices`.
  QCoro::Task<QStringList> enabledServices();
  // The service behind the default route's interface, or none.
  QCoro::Task<std::optional<QString>> defaultService();

  // Runs the tool as the user and, when that fails, through the administrator
  // prompt with the values passed as the script's arguments.
  QCoro::Task<bool> runWithAdminFallback(QString program, QStringList arguments);
  // The fixed AppleScript that quotes each of its arguments and runs them.
  static QStringList adminScriptArguments(const QString& program, const QStringList& arguments);

 private:
  QCoro::Task<bool> doUpdateDns(bool restore);
  CommandRunner& runner_;
  QString resolver_;
  std::optional<std::pair<QString, QStringList>> saved_;
  async::SingleFlight<bool> dnsFlight_;
};

// Linux desktops that keep their proxy in GSettings (GNOME and its relatives).
// DNS is left to the system resolver there.
class GnomeSystemProxy final : public SystemProxyDriver {
 public:
  static inline const QString kGsettings = QStringLiteral("gsettings");
  explicit GnomeSystemProxy(CommandRunner& runner) : runner_(runner) {}
  QCoro::Task<bool> setProxy(int port, std::vector<QString> bypass) override;
  QCoro::Task<bool> clearProxy() override;
  // Every key setProxy writes, and the automatic configuration address, each as
  // `gsettings get` prints it: {"gsettings": {"<schema> <key>": "<value>", ...}}.
  QCoro::Task<std::optional<Json>> saveProxy() override;
  // Writes each saved key back, the mode last; turns the proxy off when a key is missing.
  QCoro::Task<bool> restoreProxy(Json saved) override;
  QCoro::Task<bool> updateDns(bool) override { co_return true; }
  QCoro::Task<bool> flushDns() override { co_return true; }

 private:
  QCoro::Task<bool> set(QString schema, QString key, QString value);
  CommandRunner& runner_;
};

// The driver of the platform the program runs on (currentPlatform()).
SystemProxyDriver& systemProxyDriver();
void setSystemProxyDriver(SystemProxyDriver* driver);

}  // namespace qor::engine

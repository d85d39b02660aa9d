#pragma once
// Keeps the system proxy in step with the engine: set while the engine runs with
// the system-proxy setting on, removed otherwise; set again by the guard timer;
// DNS added and restored with TUN. The marker file `system_proxy_active.marker`
// is written before the proxy is set or our resolver is added to the DNS servers,
// and removed once neither is left, so a start that finds it knows an earlier run
// left the proxy or the DNS servers changed. Before the proxy is first set, the
// settings the user had are saved beside the marker (`system_proxy_saved.json`,
// owner only); clearing puts exactly those back, and a proxy this application did
// not set is never touched.

#include <cstdint>
#include <optional>
#include <utility>

#include <QString>
#include <QCoro/QCoroTask>

#include "base/async.h"
#include "base/clock.h"
#include "engine/system/system_proxy.h"
#include "models/setup_state.h"

namespace qor::state {
class Container;
class Subscription;
}  // namespace qor::state

namespace qor::engine {

class SystemProxyMarker {
 public:
  static inline const QString kFileName = QStringLiteral("system_proxy_active.marker");
  // home/system_proxy_active.marker unless given another path.
  explicit SystemProxyMarker(QString path = {});
  const QString& path() const { return path_; }
  static inline const QString kSavedFileName = QStringLiteral("system_proxy_saved.json");
  bool exists() const;
  // Throws FileError when it cannot be written.
  void write() const;
  // The marker and the saved settings.
  void remove() const;

  // The user's settings kept beside the marker. Throws FileError when they cannot be written.
  QString savedPath() const;
  void writeSaved(const Json& saved) const;
  // None when there are none or they cannot be read.
  std::optional<Json> readSaved() const;
  void removeSaved() const;

 private:
  QString path_;
};

class ProxyManager {
 public:
  ProxyManager(SystemProxyDriver& driver, SystemProxyMarker marker);

  // Sets or removes the system proxy for this state; one update at a time, in order.
  QCoro::Task<bool> onProxyState(ProxyState state);
  // Cancels the guard and, with parameters, sets the proxy again every duration seconds.
  void onGuardParams(std::optional<ProxyGuardParams> params);
  bool guardActive() const { return guard_.isActive(); }
  // (engine runs TUN authorised, automatic system DNS): add ours when both, else restore.
  QCoro::Task<bool> onAutoSystemDnsState(std::pair<bool, bool> state);

  // The first set of a run saves the user's settings first.
  QCoro::Task<bool> setSystemProxy(int port, std::vector<QString> bypass);
  // Puts back the saved settings (or turns the proxy off when none could be saved);
  // nothing at all when the proxy is not ours.
  QCoro::Task<bool> clearSystemProxy();

  // At start: a marker left by an earlier run puts the user's saved settings back
  // (or turns the proxy off when there are none), flushes and restores DNS. Gives
  // whether a recovery ran.
  QCoro::Task<bool> recoverStaleMarker();

  // The exit coordinator's two steps (it holds each to its time box): the proxy
  // off with the guard stopped and the DNS cache flushed; then the saved DNS back.
  QCoro::Task<> stopProxyAndFlushDns();
  QCoro::Task<> restoreDns();

  const SystemProxyMarker& marker() const { return marker_; }

 private:
  void markOurs();
  void releaseIfNothingOurs();
  QCoro::Task<bool> restoreOurDns();

  SystemProxyDriver& driver_;
  SystemProxyMarker marker_;
  // Whether the system proxy or the DNS servers may hold what this application set.
  bool proxyOurs_ = false;
  bool dnsOurs_ = false;
  async::SerialScheduler serial_;
  ClockTimer guard_;
};

}  // namespace qor::engine

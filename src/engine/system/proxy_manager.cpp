#include "engine/system/proxy_manager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/app_path.h"
#include "common/file_ext.h"
#include "common/print.h"

namespace qor::engine {

SystemProxyMarker::SystemProxyMarker(QString path)
    : path_(path.isEmpty() ? AppPath::home() + u'/' + kFileName : std::move(path)) {}

bool SystemProxyMarker::exists() const { return QFile::exists(path_); }
void SystemProxyMarker::write() const { FileExt::safeWriteAsString(path_, QString::number(qor::clock().nowMillis())); }
void SystemProxyMarker::remove() const {
  safeDelete(path_);
  removeSaved();
}

QString SystemProxyMarker::savedPath() const { return QFileInfo(path_).dir().filePath(kSavedFileName); }

void SystemProxyMarker::writeSaved(const Json& saved) const {
  FileExt::safeWriteBytes(savedPath(), QByteArray::fromStdString(saved.dump()), FileAccess::ownerOnly);
}

std::optional<Json> SystemProxyMarker::readSaved() const {
  QFile f(savedPath());
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  Json j = Json::parse(f.read(1 << 20).toStdString(), nullptr, false);
  if (!j.is_object()) return std::nullopt;
  return j;
}

void SystemProxyMarker::removeSaved() const { safeDelete(savedPath()); }

ProxyManager::ProxyManager(SystemProxyDriver& driver, SystemProxyMarker marker)
    : driver_(driver), marker_(std::move(marker)) {}

void ProxyManager::markOurs() {
  try {
    marker_.write();
  } catch (const std::exception& e) {
    CommonPrint::log(QStringLiteral("system proxy marker not written: %1").arg(QString::fromUtf8(e.what())),
                     LogLevel::warning);
  }
}

void ProxyManager::releaseIfNothingOurs() {
  if (!proxyOurs_ && !dnsOurs_) marker_.remove();
}

QCoro::Task<bool> ProxyManager::setSystemProxy(int port, std::vector<QString> bypass) {
  if (!proxyOurs_) {
    // The settings now are the user's: kept before the first change, on disk so that
    // the start after a kill can put them back too.
    const std::optional<Json> saved = co_await driver_.saveProxy();
    try {
      if (saved)
        marker_.writeSaved(*saved);
      else
        marker_.removeSaved();  // settings of an older run must not come back
    } catch (const std::exception& e) {
      marker_.removeSaved();
      CommonPrint::log(QStringLiteral("system proxy settings not saved: %1").arg(QString::fromUtf8(e.what())),
                       LogLevel::warning);
    }
  }
  proxyOurs_ = true;
  markOurs();
  CommonPrint::log(QStringLiteral("system proxy: set to port %1").arg(port));
  co_return co_await driver_.setProxy(port, std::move(bypass));
}

QCoro::Task<bool> ProxyManager::clearSystemProxy() {
  // A proxy the user set (or nobody did) stays as it is.
  if (!proxyOurs_) co_return true;
  const std::optional<Json> saved = marker_.readSaved();
  bool ok = false;
  CommonPrint::log(saved ? QStringLiteral("system proxy: putting back the saved settings")
                         : QStringLiteral("system proxy: turning it off"));
  if (saved) {
    Json settings = *saved;
    ok = co_await driver_.restoreProxy(std::move(settings));
  } else
    ok = co_await driver_.clearProxy();
  // A proxy that could not be cleared keeps its marker for the next start.
  if (ok) {
    proxyOurs_ = false;
    releaseIfNothingOurs();
  }
  co_return ok;
}

QCoro::Task<bool> ProxyManager::restoreOurDns() {
  const bool ok = co_await driver_.updateDns(true);
  // Servers that could not be put back keep the marker for the next start.
  if (ok) {
    dnsOurs_ = false;
    releaseIfNothingOurs();
  }
  co_return ok;
}

QCoro::Task<bool> ProxyManager::onProxyState(ProxyState state) {
  // A named factory: a capturing temporary inside the awaited call is not kept well.
  auto update = [this, state]() -> QCoro::Task<bool> {
    bool ok = false;
    if (state.isStart && state.systemProxy)
      ok = co_await setSystemProxy(state.port, state.bypassDomain);
    else
      ok = co_await clearSystemProxy();
    if (!ok) CommonPrint::log(QStringLiteral("update system proxy failed"), LogLevel::warning);
    co_return ok;
  };
  co_return co_await serial_.run(update);
}

void ProxyManager::onGuardParams(std::optional<ProxyGuardParams> params) {
  guard_.stop();
  if (!params) return;
  const ProxyGuardParams p = *params;
  guard_.start(std::int64_t(p.duration()) * 1000, [this, p] {
    async::spawn([this, p]() -> QCoro::Task<> {
      ProxyState again{true, true, p.bypassDomain(), p.port()};
      co_await onProxyState(std::move(again));
    });
  });
}

QCoro::Task<bool> ProxyManager::onAutoSystemDnsState(std::pair<bool, bool> state) {
  if (!(state.first && state.second)) co_return co_await restoreOurDns();
  // A run killed while our resolver is in the list must leave the marker behind,
  // or nothing would ever take the resolver out again.
  dnsOurs_ = true;
  markOurs();
  co_return co_await driver_.updateDns(false);
}

QCoro::Task<bool> ProxyManager::recoverStaleMarker() {
  if (!marker_.exists()) co_return false;
  CommonPrint::log(QStringLiteral("stale system proxy marker found, recovering"), LogLevel::warning);
  // The earlier run may have left either set; the marker goes once both are undone.
  proxyOurs_ = true;
  dnsOurs_ = true;
  const bool cleared = co_await serial_.run([this] { return clearSystemProxy(); });
  co_await driver_.flushDns();
  const bool restored = co_await restoreOurDns();
  CommonPrint::log(QStringLiteral("system proxy recovery: proxy %1, dns %2")
                       .arg(cleared ? QStringLiteral("cleared") : QStringLiteral("not cleared"),
                            restored ? QStringLiteral("restored") : QStringLiteral("not restored")));
  co_return true;
}

QCoro::Task<> ProxyManager::stopProxyAndFlushDns() {
  guard_.stop();
  // Named before it is tested (a coroutine pitfall of this compiler).
  const bool cleared = co_await serial_.run([this] { return clearSystemProxy(); });
  if (!cleared) CommonPrint::log(QStringLiteral("update system proxy failed"), LogLevel::warning);
  co_await driver_.flushDns();
}

QCoro::Task<> ProxyManager::restoreDns() { co_await restoreOurDns(); }

}  // namespace qor::engine

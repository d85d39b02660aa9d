#include "panel/http_overrides.h"

#include <QNetworkProxyFactory>
#include <QRegularExpression>

#include "panel/panel_cells.h"
#include "panel/panel_log.h"

namespace qor::panel {

namespace {

const QRegularExpression& imageResourcePath() {
  static const QRegularExpression re(QStringLiteral("\\.(png|jpe?g|gif|webp|bmp|svg|avif)(\\?|#|$)"),
                                     QRegularExpression::CaseInsensitiveOption);
  return re;
}

template <class D>
auto cellValue(const D& def) -> typename D::value_type {
  state::Container* c = state::Container::global();
  return c ? c->read(def) : def.initial();
}

QString engineProxyAnswer() {
  if (cellValue(isStartProvider) && !cellValue(suspendProvider))
    return QStringLiteral("PROXY localhost:%1").arg(cellValue(patchClashConfigProvider).mixedPort);
  return QStringLiteral("DIRECT");
}

class OverridesFactory : public QNetworkProxyFactory {
 public:
  QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
    return {proxyFromAnswer(KorvelHttpOverrides::handleFindProxy(query.url()))};
  }
};

bool gInstalled = false;

// Until the engine subsystem provides its own: the direct rules, never on.
class DirectEmbeddedProxy final : public EmbeddedProxyService {
 public:
  QString findProxy(const QUrl& url) override {
    if (url.host() == QLatin1String("127.0.0.1")) return QStringLiteral("DIRECT");
    if (!cellValue(initProvider)) return QStringLiteral("DIRECT");
    return engineProxyAnswer();
  }
  QCoro::Task<bool> enableFromRemoteConfig(QString, const RemoteConfig*) override { co_return false; }
  void disable() override {}
};

EmbeddedProxyService* gEmbedded = nullptr;

}  // namespace

bool KorvelHttpOverrides::shouldBypassProxyForUri(const QUrl& url) {
  return url.host() == QLatin1String("127.0.0.1") || imageResourcePath().match(url.path()).hasMatch();
}

QString KorvelHttpOverrides::handleFindProxy(const QUrl& url) {
  if (shouldBypassProxyForUri(url)) return QStringLiteral("DIRECT");
  const bool running = cellValue(isStartProvider);
  panelLog(QStringLiteral("find %1 proxy: %2")
               .arg(loggableAddress(url), running ? QStringLiteral("true") : QStringLiteral("false")));
  return engineProxyAnswer();
}

bool KorvelHttpOverrides::handleBadCertificate(const QString& host, int, CertificateScope scope) {
  if (host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost") || host == QLatin1String("::1"))
    return true;
  // The user's choice to trust unverified certificates covers subscription
  // downloads and addresses the user typed, never panel or configuration traffic.
  return scope == CertificateScope::userContent && cellValue(appSettingProvider).allowInsecureCertificate;
}

void KorvelHttpOverrides::install() {
  if (gInstalled) return;
  gInstalled = true;
  QNetworkProxyFactory::setApplicationProxyFactory(new OverridesFactory);
}

bool KorvelHttpOverrides::isInstalled() { return gInstalled; }

EmbeddedProxyService& embeddedProxyService() {
  static DirectEmbeddedProxy fallback;
  return gEmbedded ? *gEmbedded : fallback;
}

void setEmbeddedProxyService(EmbeddedProxyService* service) { gEmbedded = service; }

}  // namespace qor::panel

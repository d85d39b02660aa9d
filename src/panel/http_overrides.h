#pragma once
// The process-wide rules for the application's own HTTP traffic: which proxy a
// connection takes and which certificates that fail verification are accepted.
// Every HttpClient asks these unless it was given its own proxy finder; the same
// rule is installed as the application proxy factory for any other client.

#include <QCoro/QCoroTask>
#include <QNetworkProxy>
#include <QString>
#include <QUrl>

#include "panel/http_client.h"

namespace qor {
struct RemoteConfig;
}

namespace qor::panel {

// "DIRECT" or "PROXY host:port" as a QNetworkProxy.
QNetworkProxy proxyFromAnswer(const QString& answer);

class KorvelHttpOverrides {
 public:
  // The proxy answer for one request address.
  static QString handleFindProxy(const QUrl& url);
  // Loopback 127.0.0.1 and image resources always go directly.
  static bool shouldBypassProxyForUri(const QUrl& url);
  // Whether to accept a certificate that failed verification for host:port.
  static bool handleBadCertificate(const QString& host, int port, CertificateScope scope);

  // Makes these rules the application's proxy factory for clients made outside
  // HttpClient. Called once at start-up.
  static void install();
  static bool isInstalled();
};

// The engine-side proxy that panel traffic can take when no API host answers
// directly. The engine subsystem provides the real one; until it is set, a service
// that answers as the direct rules do and never turns on is in place.
class EmbeddedProxyService {
 public:
  virtual ~EmbeddedProxyService() = default;
  virtual QString findProxy(const QUrl& url) = 0;
  // Starts the embedded proxy from the document's fall-back proxies, choosing one
  // through which testUrl answers; true when it is on. Never fails.
  virtual QCoro::Task<bool> enableFromRemoteConfig(QString testUrl, const RemoteConfig* config) = 0;
  virtual void disable() = 0;
};

EmbeddedProxyService& embeddedProxyService();
// Replaces the service (the engine subsystem, or a test double); nullptr restores the default.
void setEmbeddedProxyService(EmbeddedProxyService* service);

}  // namespace qor::panel

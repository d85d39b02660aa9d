#pragma once
// The HTTP client of the panel services: one QNetworkAccessManager per client with
// connect, send and receive time-outs on the injectable clock, a redirect limit,
// default headers, size caps, a proxy choice per request and the process-wide
// certificate rule. Failures are HttpError values with a kind that the retry and
// message rules read.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QCoro/QCoroTask>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include "base/failure.h"
#include "base/record.h"

namespace qor::panel {

// Shared by several requests; cancelling it fails every request that carries it.
class CancelToken {
 public:
  void cancel(const QString& reason);
  bool isCancelled() const { return cancelled_; }
  QString reason() const { return reason_; }
  // Returns an id for unsubscribe.
  int onCancel(std::function<void(const QString&)> fn);
  void unsubscribe(int id);

 private:
  bool cancelled_ = false;
  QString reason_;
  int nextId_ = 1;
  std::map<int, std::function<void(const QString&)>> listeners_;
};

using Headers = std::vector<std::pair<QByteArray, QByteArray>>;

struct HttpRequest {
  QByteArray method = "GET";
  // A path below the base URL, or a full address ("http:"/"https:").
  QString path;
  // Overrides the client's base URL for this request (a failed-over copy).
  std::optional<QString> baseUrl;
  Headers headers;  // on top of the client's defaults; a repeated name replaces
  QByteArray body;
  // Values that travel with the request through the chain; never sent.
  Json extras = Json::object();
  std::optional<int> connectTimeoutMs, sendTimeoutMs, receiveTimeoutMs;
  bool acceptAnyStatus = false;
  std::shared_ptr<CancelToken> cancelToken;

  bool extraFlag(const char* key) const;
  void setHeader(const QByteArray& name, const QByteArray& value);
  QByteArray header(const QByteArray& name) const;
};

struct HttpResponse {
  int status = 0;
  QUrl url;
  std::map<QByteArray, QByteArray> headers;  // names in lower case
  QByteArray raw;
  // A JSON value when the answer's content type names JSON and the body decodes;
  // otherwise the body as text (malformed UTF-8 replaced).
  Json body;
  QByteArray header(const QByteArray& name) const;
};

enum class HttpErrorKind {
  connectTimeout,
  sendTimeout,
  receiveTimeout,
  badCertificate,
  badResponse,
  cancel,
  connectionError,
  unknown
};
QString httpErrorKindName(HttpErrorKind kind);

// A failure of the transport. Its failure kind follows its own: a time-out, a
// connection that could not be made (or not safely) or was dropped, a failing
// status, a cancellation; the user's text of the first two is the catalogue's.
class HttpError : public Failure {
 public:
  HttpError(HttpErrorKind kind, QString message, std::optional<HttpResponse> response = std::nullopt,
            bool socketCause = false);
  HttpErrorKind kind;
  QString message;
  std::optional<HttpResponse> response;
  bool socketCause;          // a socket-level failure underneath
  bool overSizeCap = false;  // the answer passed the client's declared-length or body cap
  HttpRequest request;
  const char* what() const noexcept override { return what_.constData(); }
  // The text form of a log line: kind, message and status.
  QString text() const;
  // The same failure with `text` as what the user reads of it, and `kind` as its
  // failure kind when given.
  HttpError withUserText(QString text, std::optional<FailureKind> kind = std::nullopt) const {
    HttpError e = *this;
    e.setUserText(std::move(text));
    if (kind) e.setFailureKind(*kind);
    return e;
  }

 private:
  QByteArray what_;
};

// A connect, send or receive time-out, or a failed connection.
bool isTimeoutOrConnectionError(const HttpError& e);
// Those and any other failure with a socket-level cause: the failures worth a replay.
bool isTransientNetworkError(const HttpError& e);

// The proxy answer for one request: "DIRECT" or "PROXY host:port".
using ProxyFinder = std::function<QString(const QUrl&)>;

// Which certificate rule a client follows: the panel and the remote configuration
// trust only verified certificates (loopback aside); subscription downloads and
// user-supplied addresses also honour the user's allowInsecureCertificate.
enum class CertificateScope { panel, userContent };

struct HttpClientOptions {
  QString baseUrl;
  Headers defaultHeaders;
  int connectTimeoutMs = 30000;
  int sendTimeoutMs = 30000;
  int receiveTimeoutMs = 35000;
  int maxRedirects = 3;
  qint64 maxDeclaredLength = 0;  // 0: no cap on the declared content-length
  // The failure texts of the caps, read when a cap is hit (so they follow the language).
  std::function<QString()> declaredLengthMessage;
  qint64 maxBodyBytes = 0;  // 0: no cap on the received body
  std::function<QString()> bodyTooLargeMessage;
  ProxyFinder proxyFinder;  // none: the process-wide overrides decide
  CertificateScope certificates = CertificateScope::panel;
};

class HttpClient : public QObject {
 public:
  explicit HttpClient(HttpClientOptions options, QObject* parent = nullptr);
  ~HttpClient() override;
  HttpClientOptions& options() { return options_; }
  const HttpClientOptions& options() const { return options_; }

  // Runs just before a request leaves (headers, tokens); may change it.
  std::function<void(HttpRequest&)> onRequest;

  // The address a request goes to: base + path with "//" behind the scheme reduced,
  // or the path itself when it is a full address.
  QUrl resolve(const HttpRequest& request) const;

  QCoro::Task<HttpResponse> send(HttpRequest request);

 private:
  HttpClientOptions options_;
  // Gone with the application object (its thread must stop before that object does);
  // a request sent after that fails as cancelled.
  QPointer<QNetworkAccessManager> nam_;
};

}  // namespace qor::panel

#include "panel/http_client.h"

#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QPointer>
#include <QSslError>

#include "base/app_lifetime.h"
#include "base/async.h"
#include "base/clock.h"
#include "common/json_ext.h"
#include "l10n/app_localizations.h"
#include "panel/http_overrides.h"

namespace qor::panel {

void CancelToken::cancel(const QString& reason) {
  if (cancelled_) return;
  cancelled_ = true;
  reason_ = reason;
  auto listeners = std::move(listeners_);
  listeners_.clear();
  for (auto& [id, fn] : listeners) fn(reason);
}

int CancelToken::onCancel(std::function<void(const QString&)> fn) {
  const int id = nextId_++;
  listeners_[id] = std::move(fn);
  return id;
}

void CancelToken::unsubscribe(int id) { listeners_.erase(id); }

bool HttpRequest::extraFlag(const char* key) const {
  return extras.is_object() && extras.contains(key) && extras[key].is_boolean() && extras[key].get<bool>();
}

void HttpRequest::setHeader(const QByteArray& name, const QByteArray& value) {
  for (auto& [k, v] : headers) {
    if (k.compare(name, Qt::CaseInsensitive) == 0) {
      v = value;
      return;
    }
  }
  headers.emplace_back(name, value);
}

QByteArray HttpRequest::header(const QByteArray& name) const {
  for (const auto& [k, v] : headers)
    if (k.compare(name, Qt::CaseInsensitive) == 0) return v;
  return {};
}

QByteArray HttpResponse::header(const QByteArray& name) const {
  auto it = headers.find(name.toLower());
  return it == headers.end() ? QByteArray() : it->second;
}

QString httpErrorKindName(HttpErrorKind kind) {
  switch (kind) {
    case HttpErrorKind::connectTimeout:
      return QStringLiteral("connectionTimeout");
    case HttpErrorKind::sendTimeout:
      return QStringLiteral("sendTimeout");
    case HttpErrorKind::receiveTimeout:
      return QStringLiteral("receiveTimeout");
    case HttpErrorKind::badCertificate:
      return QStringLiteral("badCertificate");
    case HttpErrorKind::badResponse:
      return QStringLiteral("badResponse");
    case HttpErrorKind::cancel:
      return QStringLiteral("cancel");
    case HttpErrorKind::connectionError:
      return QStringLiteral("connectionError");
    case HttpErrorKind::unknown:
      return QStringLiteral("unknown");
  }
  return QStringLiteral("unknown");
}

namespace {

FailureKind failureKindOf(HttpErrorKind kind, const std::optional<HttpResponse>& response) {
  switch (kind) {
    case HttpErrorKind::connectTimeout:
    case HttpErrorKind::sendTimeout:
    case HttpErrorKind::receiveTimeout:
      return FailureKind::timeout;
    case HttpErrorKind::badCertificate:
    case HttpErrorKind::connectionError:
      return FailureKind::connection;
    case HttpErrorKind::badResponse:
      return response && response->status != 0 ? FailureKind::status : FailureKind::format;
    case HttpErrorKind::cancel:
      return FailureKind::cancelled;
    case HttpErrorKind::unknown:
      break;
  }
  return FailureKind::other;
}

QString userTextOf(FailureKind kind) {
  switch (kind) {
    case FailureKind::timeout:
      return l10n().networkConnectionTimeout();
    case FailureKind::connection:
      return l10n().networkConnectionFailed();
    default:
      return {};
  }
}

}  // namespace

HttpError::HttpError(HttpErrorKind k, QString m, std::optional<HttpResponse> r, bool socket)
    : Failure(failureKindOf(k, r), userTextOf(failureKindOf(k, r)), r ? r->status : 0),
      kind(k),
      message(std::move(m)),
      response(std::move(r)),
      socketCause(socket) {
  what_ = text().toUtf8();
}

QString HttpError::text() const {
  QString out = QStringLiteral("HttpError [%1]: %2").arg(httpErrorKindName(kind), message);
  if (response) out += QStringLiteral(" (status: %1)").arg(response->status);
  return out;
}

bool isTimeoutOrConnectionError(const HttpError& e) {
  switch (e.kind) {
    case HttpErrorKind::connectTimeout:
    case HttpErrorKind::sendTimeout:
    case HttpErrorKind::receiveTimeout:
    case HttpErrorKind::connectionError:
      return true;
    default:
      return false;
  }
}

bool isTransientNetworkError(const HttpError& e) { return isTimeoutOrConnectionError(e) || e.socketCause; }

namespace {

// Asks the client's finder (or the process-wide overrides) for each connection.
class FinderProxyFactory : public QNetworkProxyFactory {
 public:
  explicit FinderProxyFactory(const HttpClientOptions* options) : options_(options) {}
  QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
    const QString answer =
        options_->proxyFinder ? options_->proxyFinder(query.url()) : KorvelHttpOverrides::handleFindProxy(query.url());
    return {proxyFromAnswer(answer)};
  }

 private:
  const HttpClientOptions* options_;
};

bool isJsonContentType(const QByteArray& type) {
  const QByteArray t = type.toLower();
  return t.contains("application/json") || t.contains("+json") || t.contains("text/json");
}

// Answers that carry an HTTP status arrive as QNetworkReply errors of these groups.
bool isStatusError(QNetworkReply::NetworkError e) {
  return (e >= QNetworkReply::ContentAccessDenied && e <= QNetworkReply::UnknownContentError) ||
         e == QNetworkReply::ProtocolInvalidOperationError ||
         (e >= QNetworkReply::InternalServerError && e <= QNetworkReply::UnknownServerError);
}

struct Flight {
  QPointer<QNetworkReply> reply;
  async::Shared<HttpResponse> result;
  TimerId timer = 0;
  std::optional<HttpError> ownFailure;  // a failure this client decided (time-out, cap, cancel)
  QByteArray buffer;
  int cancelSub = 0;

  void disarm() {
    if (timer) clock().cancel(timer);
    timer = 0;
  }
  void fail(HttpError e) {
    if (ownFailure || result.isSettled()) return;
    ownFailure = std::move(e);
    disarm();
    if (reply) reply->abort();
  }
};

void arm(const std::shared_ptr<Flight>& f, int ms, HttpErrorKind kind, const QString& what) {
  f->disarm();
  if (ms <= 0) return;
  std::weak_ptr<Flight> weak = f;
  f->timer = clock().schedule(ms, [weak, kind, what, ms] {
    if (auto s = weak.lock()) {
      s->timer = 0;
      s->fail(HttpError(kind, QStringLiteral("%1 took longer than %2 ms").arg(what).arg(ms)));
    }
  });
}

// The failure of an answer past a size cap, with the cap's own text.
HttpError overCap(const std::function<QString()>& message) {
  const QString text = message ? message() : QString();
  HttpError e = HttpError(HttpErrorKind::unknown, text).withUserText(text);
  e.overSizeCap = true;
  return e;
}

HttpError errorFromReply(QNetworkReply* reply) {
  const auto e = reply->error();
  const QString msg = reply->errorString();
  switch (e) {
    case QNetworkReply::OperationCanceledError:
      return HttpError(HttpErrorKind::cancel, msg);
    case QNetworkReply::TimeoutError:
      return HttpError(HttpErrorKind::receiveTimeout, msg, std::nullopt, true);
    case QNetworkReply::SslHandshakeFailedError:
      return HttpError(HttpErrorKind::badCertificate, msg);
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
      return HttpError(HttpErrorKind::connectionError, msg, std::nullopt, true);
    default:
      return HttpError(HttpErrorKind::unknown, msg);
  }
}

}  // namespace

QNetworkProxy proxyFromAnswer(const QString& answer) {
  const QString a = answer.trimmed();
  if (a.startsWith(QLatin1String("PROXY "))) {
    const QString hostPort = a.mid(6).trimmed();
    const int colon = hostPort.lastIndexOf(QLatin1Char(':'));
    if (colon > 0)
      return QNetworkProxy(QNetworkProxy::HttpProxy, hostPort.left(colon), quint16(hostPort.mid(colon + 1).toUInt()));
  }
  return QNetworkProxy(QNetworkProxy::NoProxy);
}

HttpClient::HttpClient(HttpClientOptions options, QObject* parent)
    : QObject(parent), options_(std::move(options)), nam_(new QNetworkAccessManager(this)) {
  nam_->setProxyFactory(new FinderProxyFactory(&options_));
  nam_->setTransferTimeout(0);  // time-outs are ours, on the injectable clock
  deleteWithApplication(nam_);
}

HttpClient::~HttpClient() = default;

QUrl HttpClient::resolve(const HttpRequest& request) const {
  const QString& path = request.path;
  if (path.startsWith(QLatin1String("http:")) || path.startsWith(QLatin1String("https:"))) return QUrl(path);
  QString joined = request.baseUrl.value_or(options_.baseUrl) + path;
  const int scheme = joined.indexOf(QLatin1String("://"));
  const int from = scheme < 0 ? 0 : scheme + 3;
  QString head = joined.left(from), tail = joined.mid(from);
  while (tail.contains(QLatin1String("//"))) tail.replace(QLatin1String("//"), QLatin1String("/"));
  return QUrl(head + tail);
}

QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request) {
  if (onRequest) onRequest(request);
  const QUrl url = resolve(request);
  QNetworkRequest req(url);
  for (const auto& [k, v] : options_.defaultHeaders)
    if (request.header(k).isEmpty()) req.setRawHeader(k, v);
  for (const auto& [k, v] : request.headers) req.setRawHeader(k, v);
  if (options_.maxRedirects > 0) {
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    req.setMaximumRedirectsAllowed(options_.maxRedirects);
  } else {
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  }
  req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);

  auto flight = std::make_shared<Flight>();
  if (request.cancelToken && request.cancelToken->isCancelled())
    throw HttpError(HttpErrorKind::cancel, request.cancelToken->reason());
  if (!nam_) throw HttpError(HttpErrorKind::cancel, QStringLiteral("the application is closing"));

  QNetworkReply* reply = nam_->sendCustomRequest(req, request.method, request.body);
  flight->reply = reply;
  const int connectMs = request.connectTimeoutMs.value_or(options_.connectTimeoutMs);
  const int sendMs = request.sendTimeoutMs.value_or(options_.sendTimeoutMs);
  const int receiveMs = request.receiveTimeoutMs.value_or(options_.receiveTimeoutMs);
  arm(flight, connectMs, HttpErrorKind::connectTimeout, QStringLiteral("Connecting"));

  if (request.cancelToken) {
    std::weak_ptr<Flight> weak = flight;
    flight->cancelSub = request.cancelToken->onCancel([weak](const QString& reason) {
      if (auto s = weak.lock()) s->fail(HttpError(HttpErrorKind::cancel, reason));
    });
  }

  const CertificateScope scope = options_.certificates;
  // Every hop of a redirect chain is judged by its own host, never by the first one's.
  auto hop = std::make_shared<QUrl>(url);
  QObject::connect(reply, &QNetworkReply::redirected, reply, [hop](const QUrl& next) { *hop = hop->resolved(next); });
  QObject::connect(reply, &QNetworkReply::sslErrors, reply, [reply, hop, scope](const QList<QSslError>&) {
    if (KorvelHttpOverrides::handleBadCertificate(hop->host(), hop->port(443), scope)) reply->ignoreSslErrors();
  });
  QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [flight, sendMs](qint64 sent, qint64) {
    if (sent > 0 && !flight->ownFailure) arm(flight, sendMs, HttpErrorKind::sendTimeout, QStringLiteral("Sending"));
  });
  QObject::connect(reply, &QNetworkReply::requestSent, reply, [flight, receiveMs] {
    if (!flight->ownFailure) arm(flight, receiveMs, HttpErrorKind::receiveTimeout, QStringLiteral("Receiving"));
  });
  const qint64 maxDeclared = options_.maxDeclaredLength;
  const auto declaredMsg = options_.declaredLengthMessage;
  QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [flight, reply, maxDeclared, declaredMsg, receiveMs] {
    if (flight->ownFailure) return;
    arm(flight, receiveMs, HttpErrorKind::receiveTimeout, QStringLiteral("Receiving"));
    if (maxDeclared <= 0) return;
    bool ok = false;
    const qint64 declared = reply->rawHeader("content-length").trimmed().toLongLong(&ok);
    if (ok && declared > maxDeclared) flight->fail(overCap(declaredMsg));
  });
  const qint64 maxBody = options_.maxBodyBytes;
  const auto bodyMsg = options_.bodyTooLargeMessage;
  QObject::connect(reply, &QNetworkReply::readyRead, reply, [flight, reply, maxBody, bodyMsg, receiveMs] {
    if (flight->ownFailure) return;
    flight->buffer += reply->readAll();
    if (maxBody > 0 && flight->buffer.size() > maxBody) {
      flight->fail(overCap(bodyMsg));
      return;
    }
    arm(flight, receiveMs, HttpErrorKind::receiveTimeout, QStringLiteral("Receiving"));
  });
  const bool acceptAny = request.acceptAnyStatus;
  QObject::connect(reply, &QNetworkReply::finished, reply, [flight, reply, acceptAny, url, maxBody, bodyMsg] {
    flight->disarm();
    reply->deleteLater();
    if (flight->ownFailure) {
      flight->result.reject(std::make_exception_ptr(*flight->ownFailure));
      return;
    }
    flight->buffer += reply->readAll();
    if (maxBody > 0 && flight->buffer.size() > maxBody) {
      flight->result.reject(std::make_exception_ptr(overCap(bodyMsg)));
      return;
    }
    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const auto err = reply->error();
    if (!statusAttr.isValid() || (err != QNetworkReply::NoError && !isStatusError(err))) {
      flight->result.reject(std::make_exception_ptr(errorFromReply(reply)));
      return;
    }
    HttpResponse r;
    r.status = statusAttr.toInt();
    r.url = reply->url();
    for (const auto& [k, v] : reply->rawHeaderPairs()) r.headers[k.toLower()] = v;
    r.raw = flight->buffer;
    bool decoded = false;
    if (isJsonContentType(r.header("content-type"))) {
      // A body nested past the limit stays text: nothing later walks its depth.
      auto j = parseOutsideJson(r.raw);
      if (!j.is_discarded()) {
        r.body = std::move(j);
        decoded = true;
      }
    }
    if (!decoded) r.body = toStd(QString::fromUtf8(r.raw));
    if (!acceptAny && (r.status < 200 || r.status >= 300)) {
      const int status = r.status;
      flight->result.reject(std::make_exception_ptr(
          HttpError(HttpErrorKind::badResponse,
                    QStringLiteral("The request returned an invalid status code of %1.").arg(status), std::move(r))));
      return;
    }
    flight->result.resolve(std::move(r));
  });

  std::exception_ptr failure;
  HttpResponse response;
  try {
    response = co_await flight->result;
  } catch (...) {
    failure = std::current_exception();
  }
  if (request.cancelToken && flight->cancelSub) request.cancelToken->unsubscribe(flight->cancelSub);
  if (failure) {
    try {
      std::rethrow_exception(failure);
    } catch (HttpError& e) {
      e.request = request;
      throw;
    }
  }
  co_return response;
}

}  // namespace qor::panel

/*
 * Prepares the local test panels and the deployment document before an entry is shown.
 * useLocalPanels() must run first: it records the ports and rewrites the deployment's addresses to
 * them. preparePanels() then resets the panels, stores a remote configuration for the wanted
 * dialect and points the deployment at it. Control requests block the caller while events are
 * still processed, and the first one that fails ends the preparation with false.
 */
#include "panel_setup.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include "base/deployment.h"

namespace qor::screens {

namespace {
// The port list shared by the functions here, handed out by reference so that useLocalPanels() can
// replace it; empty means no panel was named.
std::vector<quint16>& panelPorts() {
  static std::vector<quint16> ports;
  return ports;
}

QString origin(quint16 port) { return QStringLiteral("http://127.0.0.1:%1").arg(port); }

// The panel that serves the remote document (the object storage service).
QString storageOrigin() {
  const auto& ports = panelPorts();
  return origin(ports.size() > 1 ? ports[1] : ports.empty() ? 18081 : ports[0]);
}

// One control request, answered within 3 s with a 2xx status.
bool send(const QByteArray& method, const QString& url, const QByteArray& body = {}) {
  QNetworkAccessManager nam;
  QNetworkRequest r{QUrl(url)};
  r.setRawHeader("content-type", "application/json");
  // Qt aborts a stalled transfer after 3 s, which ends the loop below with an error; the loop's
  // own 3.5 s limit is a backstop.
  r.setTransferTimeout(3000);
  QNetworkReply* reply = nam.sendCustomRequest(r, method, body);
  QElapsedTimer t;
  t.start();
  while (!reply->isFinished() && t.elapsed() < 3500) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  // Without an HTTP response the attribute is empty and reads as 0, which fails the 2xx test; 204
  // / 100 is 2 and passes.
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const bool ok = reply->isFinished() && reply->error() == QNetworkReply::NoError && status / 100 == 2;
  if (!reply->isFinished()) reply->abort();
  delete reply;
  return ok;
}

bool put(const QString& path, const Json& body) {
  return send("PUT", storageOrigin() + path, QByteArray::fromStdString(body.dump()));
}
}  // namespace

void useLocalPanels(const std::vector<quint16>& ports) {
  panelPorts() = ports;
  QString doc = QString::fromStdString(deployment().dump());
  const QStringList services = {QStringLiteral("18080"), QStringLiteral("18081"), QStringLiteral("18082"),
                                QStringLiteral("18083"), QStringLiteral("18084")};
  // Ports pair with services by position, and the shorter list sets the end. With {19000, 19001},
  // 18080 becomes 19000, 18081 becomes 19001, and the other three addresses stay as they are.
  for (int i = 0; i < services.size() && i < int(ports.size()); ++i)
    doc.replace(QStringLiteral("127.0.0.1:") + services[i], QStringLiteral("127.0.0.1:%1").arg(ports[size_t(i)]));
  setDeploymentForTests(Json::parse(doc.toStdString()));
}

bool hasLocalPanels() { return !panelPorts().empty(); }

bool preparePanels(const QString& dialect) {
  if (panelPorts().empty()) return false;
  // What an earlier entry did there (a sign-in, a code sent, a changed site) is gone.
  for (const quint16 port : panelPorts())
    if (!send("POST", origin(port) + QStringLiteral("/_control/reset"))) return false;
  // The same name is used to store the document under /_control/objects/ and to read it back under
  // /oss/, so the two must stay in step.
  const QString object = QStringLiteral("config/qor-%1.json").arg(dialect);
  const Json remote = {{"host_source", "local"},
                       {"type", dialect.toStdString()},
                       {"hosts", {storageOrigin().toStdString()}},
                       {"Customer", ""},
                       {"crisp", ""},
                       {"InviteLink", ""},
                       {"UpdateUrl", ""},
                       {"Carousel", Json::array()},
                       {"proxies", Json::array()},
                       // The More page's links: the panel's seeded link document.
                       {"More", (storageOrigin() + QStringLiteral("/oss/more/links.json")).toStdString()}};
  if (!put(QStringLiteral("/_control/objects/") + object + QStringLiteral("?form=plain"), remote)) return false;
  if (dialect == QLatin1String("ppanel") &&
      !put(QStringLiteral("/_control/site-config"), Json::parse(R"({"site": {"site_name": "QOR local panel"},
                           "verify": {"enable_register_verify": true, "captcha_type": "local"},
                           "auth": {"email": {"enable": true, "enable_verify": false}},
                           "invite": {"forced_invite": false}})")))
    return false;
  // Changed last, so a panel that refuses a request leaves the configuration sources as they were.
  // The copy already carries the moved ports, and only the source list is replaced.
  Json doc = deployment();
  doc["panel"]["configSources"] = {(storageOrigin() + QStringLiteral("/oss/") + object).toStdString()};
  setDeploymentForTests(doc);
  return true;
}

}  // namespace qor::screens

#include "panel_setup.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include "base/async.h"
#include "base/deployment.h"
#include "panel/api_service.h"
#include "panel/config_service.h"

namespace qor::screens {

namespace {
std::vector<quint16>& panelPorts() {
  static std::vector<quint16> ports;
  return ports;
}

// The panel that serves the remote document (the object storage service).
QString storageOrigin() {
  const auto& ports = panelPorts();
  return QStringLiteral("http://127.0.0.1:%1").arg(ports.size() > 1 ? ports[1] : ports.empty() ? 18081 : ports[0]);
}

void put(const QString& path, const Json& body) {
  QNetworkAccessManager nam;
  QNetworkRequest r(QUrl(storageOrigin() + path));
  r.setRawHeader("content-type", "application/json");
  QNetworkReply* reply = nam.sendCustomRequest(r, "PUT", QByteArray::fromStdString(body.dump()));
  QElapsedTimer t;
  t.start();
  while (!reply->isFinished() && t.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  reply->deleteLater();
}
}  // namespace

void useLocalPanels(const std::vector<quint16>& ports) {
  panelPorts() = ports;
  QString doc = QString::fromStdString(deployment().dump());
  const QStringList services = {QStringLiteral("18080"), QStringLiteral("18081"), QStringLiteral("18082"),
                                QStringLiteral("18083"), QStringLiteral("18084")};
  for (int i = 0; i < services.size() && i < int(ports.size()); ++i)
    doc.replace(QStringLiteral("127.0.0.1:") + services[i], QStringLiteral("127.0.0.1:%1").arg(ports[size_t(i)]));
  setDeploymentForTests(Json::parse(doc.toStdString()));
}

void usePanelDialect(const QString& dialect) {
  if (panelPorts().empty()) return;
  const QString object = QStringLiteral("config/qor-%1.json").arg(dialect);
  const Json remote = {{"host_source", "local"}, {"type", dialect.toStdString()}, {"hosts", {storageOrigin().toStdString()}},
                       {"Customer", ""}, {"crisp", ""}, {"InviteLink", ""}, {"UpdateUrl", ""},
                       {"Carousel", Json::array()}, {"proxies", Json::array()}};
  put(QStringLiteral("/_control/objects/") + object + QStringLiteral("?form=plain"), remote);
  if (dialect == QLatin1String("ppanel")) {
    put(QStringLiteral("/_control/site-config"),
        Json::parse(R"({"site": {"site_name": "QOR local panel"},
                        "verify": {"enable_register_verify": true, "captcha_type": "local"},
                        "auth": {"email": {"enable": true, "enable_verify": false}},
                        "invite": {"forced_invite": false}})"));
  }
  Json doc = deployment();
  doc["panel"]["configSources"] = {(storageOrigin() + QStringLiteral("/oss/") + object).toStdString()};
  setDeploymentForTests(doc);
  panel::ConfigService::resetInstanceForTests();
  panel::ApiService::resetInstanceForTests();
  // The login page below a registration or reset page has found the API host.
  bool done = false;
  auto check = [&done]() -> QCoro::Task<> {
    co_await panel::ConfigService::instance().checkAvailability();
    done = true;
  };
  auto running = async::spawn(check);
  QElapsedTimer t;
  t.start();
  while (!done && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace qor::screens

// The in-app payment page on the test panel's stand-in payment site: the site's
// page, the leave dialog over it, and the error panel of an address that cannot be
// reached.
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QQuickItem>

#include "base/record.h"
#include "pages.h"
#include "panel/api_service.h"
#include "scene.h"

namespace qor::screens {

namespace {

QString siteOrigin() {
  const QUrl api(panel::ApiService::instance().apiBaseUrl().value_or(QString()));
  return api.scheme() + QStringLiteral("://") + api.authority();
}

// A waiting order of the signed-in account on the test panel; empty when it gave none.
QString newOrder() {
  QNetworkAccessManager net;
  QNetworkRequest request(QUrl(siteOrigin() + QStringLiteral("/_control/pay/order")));
  request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
  QNetworkReply* reply = net.post(request, QByteArrayLiteral(R"({"email": "demo@qor.test", "amount": 2500})"));
  Scene::waitUntil([&] { return reply->isFinished(); }, 5000);
  const Json answer = Json::parse(reply->readAll().toStdString(), nullptr, false);
  reply->deleteLater();
  return answer.is_object() && answer.contains("trade_no") ? toQString(answer["trade_no"].get<std::string>())
                                                           : QString();
}

// The page opened from the home shell on the order's payment page (or a variant of it).
OpenStep openSite(const char* variant, bool leave) {
  return [variant, leave](Scene& scene) {
    if (!Scene::waitUntil([&] { return scene.find(QStringLiteral("dashboardPage")) != nullptr; }, 10000)) return false;
    const QString tradeNo = newOrder();
    if (tradeNo.isEmpty()) return false;
    QString url = siteOrigin() + QStringLiteral("/pay/") + tradeNo;
    if (*variant) url += QStringLiteral("/") + QLatin1String(variant);
    if (!scene.openPage(shell::PageId::PaymentWebView, {{QStringLiteral("url"), QUrl(url)}})) return false;
    QQuickItem* page = nullptr;
    if (!Scene::waitUntil([&] { return (page = scene.find(QStringLiteral("paymentWebViewPage"))) != nullptr; }, 10000))
      return false;
    // Loaded, or failed for the error panel.
    const bool failing = QLatin1String(variant) == QLatin1String("unreachable");
    if (!Scene::waitUntil(
            [&] {
              return failing ? scene.find(QStringLiteral("webErrorText")) != nullptr
                             : scene.find(QStringLiteral("kitWebView")) != nullptr &&
                                   !page->property("showsSpinner").toBool();
            },
            15000))
      return false;
    settle(1200);
    if (leave) {
      if (!scene.press(QStringLiteral("backButton"))) return false;
      if (!Scene::waitUntil([&] { return scene.find(QStringLiteral("paymentLeaveDialog")) != nullptr; }, 5000))
        return false;
      settle(400);
    }
    scene.markPagePushed();
    return true;
  };
}

}  // namespace

std::vector<Page> paymentWebPages() {
  using shell::PageId;
  return {
      {QStringLiteral("payment-web"), PageId::Home, signedIn(), openSite("", false)},
      {QStringLiteral("payment-web-leave"), PageId::Home, signedIn(), openSite("", true)},
      {QStringLiteral("payment-web-error"), PageId::Home, signedIn(), openSite("unreachable", false)},
  };
}

}  // namespace qor::screens

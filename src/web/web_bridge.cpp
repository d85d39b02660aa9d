#include "web/web_bridge.h"

#include <QFile>

#include "common/print.h"
#include "web/web_rules.h"

namespace qor::web {

namespace {

// Runs in the top document's own script world, before the page's scripts. It keeps
// at most a few messages until the channel is up; the page's messages carry the
// browser's origin, which no script can set.
constexpr char kRelay[] = R"JS(
(function () {
  'use strict';
  var endpoint = null;
  var waiting = [];
  function forward(origin, top, message) {
    if (endpoint) endpoint.post(origin, top, message);
    else if (waiting.length < 32) waiting.push([origin, top, message]);
  }
  window.addEventListener('message', function (event) {
    var data = event.data;
    if (!data || typeof data !== 'object' || data.channel !== 'qor') return;
    forward(String(event.origin), event.source === window, data.message === undefined ? null : data.message);
  });
  if (typeof QWebChannel !== 'function' || typeof qt === 'undefined' || !qt.webChannelTransport) return;
  new QWebChannel(qt.webChannelTransport, function (channel) {
    endpoint = channel.objects.qorBridge;
    if (!endpoint) return;
    endpoint.answer.connect(function (message, origin) {
      window.postMessage({channel: 'qor-app', message: message}, origin);
    });
    var queued = waiting;
    waiting = [];
    queued.forEach(function (m) { endpoint.post(m[0], m[1], m[2]); });
  });
})();
)JS";

}  // namespace

void WebBridgeEndpoint::post(const QString& origin, bool fromTopDocument, const QVariant& message) {
  if (receiver_) receiver_(origin, fromTopDocument, message);
}

WebBridge::WebBridge(QObject* parent)
    : QObject(parent),
      endpoint_(new WebBridgeEndpoint(
          [this](const QString& origin, bool top, const QVariant& message) { received(origin, top, message); }, this)) {
}

void WebBridge::setOpenedUrl(const QUrl& url) {
  if (url == openedUrl_) return;
  openedUrl_ = url;
  emit urlsChanged();
}

void WebBridge::setCurrentUrl(const QUrl& url) {
  if (url == currentUrl_) return;
  currentUrl_ = url;
  emit urlsChanged();
}

QString WebBridge::relayScript() {
  // The web channel's client ships with the web channel library, which the view's
  // import has loaded by the time a view asks.
  static QString script;
  if (script.isEmpty()) {
    QFile client(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!client.open(QIODevice::ReadOnly)) {
      CommonPrint::log(QStringLiteral("web: the web channel client is missing; the page bridge stays closed"),
                       LogLevel::warning);
      return QString::fromLatin1(kRelay);
    }
    script = QString::fromUtf8(client.readAll()) + QLatin1Char('\n') + QString::fromLatin1(kRelay);
  }
  return script;
}

bool WebBridge::send(const QVariant& message) {
  if (!sameOrigin(openedUrl_, currentUrl_)) return false;
  emit endpoint_->answer(message, originText(openedUrl_));
  return true;
}

void WebBridge::received(const QString& origin, bool fromTopDocument, const QVariant& message) {
  if (!acceptsBridgeMessage(openedUrl_, currentUrl_, origin, fromTopDocument)) {
    CommonPrint::log(QStringLiteral("web: bridge message ignored from %1%2")
                         .arg(addressForLog(QUrl(origin)), fromTopDocument ? QString() : QStringLiteral(" (a frame)")));
    emit messageIgnored(origin);
    return;
  }
  emit messageReceived(message);
}

}  // namespace qor::web

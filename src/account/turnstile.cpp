/*
 * Builds the challenge page and filters what comes back from it. The page's callback calls deliver
 * on the published "cfToken" object, the endpoint forwards to the bridge, and the bridge emits
 * token only if it is neither detached nor used up, the page's origin matches and the text is not
 * empty. The view therefore has to keep pageUrl current, or valid tokens are dropped.
 */
#include "account/turnstile.h"

#include "base/deployment.h"
#include "web/web_rules.h"
#include "web/web_setup.h"

namespace qor::account {

QUrl turnstilePageBaseUrl() {
  QString origin = deploymentText("panel.turnstileScriptOrigin");
  if (origin.isEmpty()) origin = deploymentText("localServices.panel");
  // setPath replaces any path the configured text carries. ppanelTurnstileHtml swaps in the
  // script's path the same way, which keeps page and script on one origin.
  QUrl url(origin);
  url.setPath(QStringLiteral("/turnstile/page"));
  return url;
}

QString ppanelTurnstileHtml(const QString& siteKey) {
  const QString key = siteKey.trimmed().toHtmlEscaped();
  QUrl script = turnstilePageBaseUrl();
  script.setPath(QStringLiteral("/turnstile/v0/api.js"));
  // Both values go in through a single arg call: chained calls would scan the first value again
  // and could take a percent-encoded part of the URL for a place marker.
  return QStringLiteral(
             "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
             "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">"
             "<style>html,body{margin:0;background:transparent;font-family:system-ui,sans-serif;}</style>"
             "<script src=\"qrc:///qtwebchannel/qwebchannel.js\"></script>"
             "<script>var cfBridge=null;"
             "try{new QWebChannel(qt.webChannelTransport,function(c){cfBridge=c.objects.cfToken;});}catch(e){}"
             "function onTsOk(t){try{if(cfBridge){cfBridge.deliver(t);}}catch(e){}}</script>"
             "<script src=\"%1\" async defer></script></head><body>"
             "<div class=\"cf-turnstile\" data-sitekey=\"%2\" data-callback=\"onTsOk\"></div>"
             "</body></html>")
      .arg(script.toString(QUrl::FullyEncoded).toHtmlEscaped(), key);
}

std::optional<QString> turnstileTokenFrom(const QVariantList& arguments) {
  if (arguments.isEmpty() || !arguments.first().isValid() || arguments.first().isNull()) return std::nullopt;
  // A value without a text form, such as a list or a map, converts to an empty string and so
  // counts as no token.
  const QString text = arguments.first().toString();
  if (text.isEmpty()) return std::nullopt;
  return text;
}

// The bridge is also the QObject parent, so it deletes the endpoint, and the plain back pointer
// needs no null check.
TurnstileEndpoint::TurnstileEndpoint(TurnstileBridge* bridge) : QObject(bridge), bridge_(bridge) {}

void TurnstileEndpoint::deliver(const QVariant& token) { bridge_->deliver(token); }

void TurnstileBridge::setSiteKey(const QString& key) {
  const QString k = key.trimmed();
  if (k == siteKey_) return;
  siteKey_ = k;
  // A new key means a new challenge, so a bridge in once mode accepts a token again. The same key
  // with extra spaces is no change and does not reset this.
  delivered_ = false;
  emit siteKeyChanged();
}

void TurnstileBridge::setPageUrl(const QUrl& url) {
  if (url == pageUrl_) return;
  pageUrl_ = url;
  emit pageUrlChanged();
}

void TurnstileBridge::setOnce(bool v) {
  if (v == once_) return;
  once_ = v;
  emit onceChanged();
}

void TurnstileBridge::deliver(const QVariant& value) {
  // delivered_ is recorded even while once is off, so turning once on after a token has passed
  // blocks further ones until the site key changes.
  if (detached_ || (once_ && delivered_)) return;
  // Only the page this bridge loaded may answer, not one it navigated to.
  const QUrl base = baseUrl();
  if (!web::sameOrigin(pageUrl_, base)) return;
  const auto t = turnstileTokenFrom(QVariantList{value});
  if (!t) return;
  // Set only after all checks, so a rejected or empty answer does not use up the single token, and
  // before the signal, so a slot that calls deliver again is already held back in once mode.
  delivered_ = true;
  emit token(*t);
}

void prepareWebViews() { web::prepareWebViews(); }

}  // namespace qor::account

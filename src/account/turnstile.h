#pragma once
// The security challenge of a ppanel site, run in an embedded web view: the page
// that loads the challenge script for the site key, and the bridge through which
// that page (and only that page) hands back its token.

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace qor::account {

// The origin the challenge page is loaded under; the bridge answers only it.
QUrl turnstilePageBaseUrl();
// The verification page for a site key (trimmed and escaped into the attribute).
QString ppanelTurnstileHtml(const QString& siteKey);
// The token a bridge call carries: the first argument's text form; none when empty.
std::optional<QString> turnstileTokenFrom(const QVariantList& arguments);

class TurnstileBridge;

// What the view's web channel publishes as "cfToken": the token call and nothing
// the page could write. The channel lets a page set every property of the objects it
// publishes, so the bridge with its page address and site key stays off it.
class TurnstileEndpoint : public QObject {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  explicit TurnstileEndpoint(TurnstileBridge* bridge);
  // Called by the page's script.
  Q_INVOKABLE void deliver(const QVariant& token);

 private:
  TurnstileBridge* bridge_;
};

class TurnstileBridge : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString siteKey READ siteKey WRITE setSiteKey NOTIFY siteKeyChanged)
  Q_PROPERTY(QString html READ html NOTIFY siteKeyChanged)
  Q_PROPERTY(QUrl baseUrl READ baseUrl CONSTANT)
  // The address the view shows now; tokens from any other page are dropped.
  Q_PROPERTY(QUrl pageUrl READ pageUrl WRITE setPageUrl NOTIFY pageUrlChanged)
  // Dialog form: only the first token counts.
  Q_PROPERTY(bool once READ once WRITE setOnce NOTIFY onceChanged)
  // The object to register on the view's web channel as "cfToken".
  Q_PROPERTY(QObject* endpoint READ endpoint CONSTANT)

 public:
  explicit TurnstileBridge(QObject* parent = nullptr) : QObject(parent), endpoint_(new TurnstileEndpoint(this)) {}
  QObject* endpoint() const { return endpoint_; }
  QString siteKey() const { return siteKey_; }
  void setSiteKey(const QString& key);
  QString html() const { return ppanelTurnstileHtml(siteKey_); }
  QUrl baseUrl() const { return turnstilePageBaseUrl(); }
  QUrl pageUrl() const { return pageUrl_; }
  void setPageUrl(const QUrl& url);
  bool once() const { return once_; }
  void setOnce(bool v);
  // A token from the page (through the endpoint).
  Q_INVOKABLE void deliver(const QVariant& token);
  // Stops passing tokens on (the view is going).
  Q_INVOKABLE void detach() { detached_ = true; }

 signals:
  void siteKeyChanged();
  void pageUrlChanged();
  void onceChanged();
  void token(const QString& token);

 private:
  QString siteKey_;
  QUrl pageUrl_;
  bool once_ = false;
  bool delivered_ = false;
  bool detached_ = false;
  TurnstileEndpoint* endpoint_;
};

// The web views' start-up set-up (web::prepareWebViews), for the callers that know
// it by this name.
void prepareWebViews();

}  // namespace qor::account

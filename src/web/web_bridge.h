#pragma once
// The page-to-application bridge of a view of outside content.
//
// The page talks to the application with the browser's own messages:
//   window.postMessage({channel: "qor", message: <any JSON value>}, location.origin)
// and hears answers as message events whose data is {channel: "qor-app", message}.
// A relay script, put by the view into the top document only and into a script
// world of its own that the page's scripts cannot reach, passes each such message on
// with the origin the browser stamped on it and whether it came from the top
// document itself; only the relay holds the web channel. The bridge answers only
// messages of the origin the view was opened for, while the view still shows it,
// and sends answers addressed to that origin alone, so that a frame of another site
// or a page the view navigated to can neither speak nor listen.

#include <functional>

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace qor::web {

// What the web channel publishes to the relay: one call and one signal, and no
// property the other side could write.
class WebBridgeEndpoint : public QObject {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  using Receiver = std::function<void(const QString& origin, bool fromTopDocument, const QVariant& message)>;
  WebBridgeEndpoint(Receiver receiver, QObject* parent) : QObject(parent), receiver_(std::move(receiver)) {}
  // From the relay: a message, the origin the browser gave it, and whether its sender
  // was the top document.
  Q_INVOKABLE void post(const QString& origin, bool fromTopDocument, const QVariant& message);

 signals:
  // To the relay: an answer and the only origin that may receive it.
  void answer(const QVariant& message, const QString& origin);

 private:
  Receiver receiver_;
};

class WebBridge : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The address the view was opened for, and the one it shows now.
  Q_PROPERTY(QUrl openedUrl READ openedUrl WRITE setOpenedUrl NOTIFY urlsChanged)
  Q_PROPERTY(QUrl currentUrl READ currentUrl WRITE setCurrentUrl NOTIFY urlsChanged)
  // The object to register on the view's web channel, under the name `channelName`.
  Q_PROPERTY(QObject* endpoint READ endpoint CONSTANT)
  Q_PROPERTY(QString channelName READ channelName CONSTANT)
  // The relay: the web channel's client followed by the message relay, for a user
  // script in the top document's own world.
  Q_PROPERTY(QString relayScript READ relayScript CONSTANT)

 public:
  explicit WebBridge(QObject* parent = nullptr);
  QUrl openedUrl() const { return openedUrl_; }
  void setOpenedUrl(const QUrl& url);
  QUrl currentUrl() const { return currentUrl_; }
  void setCurrentUrl(const QUrl& url);
  QObject* endpoint() const { return endpoint_; }
  static QString channelName() { return QStringLiteral("qorBridge"); }
  static QString relayScript();

  // Sends an answer to the page; false (nothing sent) unless the view shows a page of
  // the origin it was opened for.
  Q_INVOKABLE bool send(const QVariant& message);

 signals:
  void urlsChanged();
  // A message of the page the view was opened for.
  void messageReceived(const QVariant& message);
  // A message that was not answered (another origin, a frame, a page navigated to).
  void messageIgnored(const QString& origin);

 private:
  void received(const QString& origin, bool fromTopDocument, const QVariant& message);

  QUrl openedUrl_;
  QUrl currentUrl_;
  WebBridgeEndpoint* endpoint_;
};

}  // namespace qor::web

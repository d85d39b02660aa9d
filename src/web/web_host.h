#pragma once
// The decisions of a view of outside content (the QML `KitWebView`): the view hands
// each request of the page to this object, which answers it by the rules of
// web_rules.h, and keeps the state the view shows (loading, progress, the load
// error with its Retry). It reaches the web engine's objects only through their
// properties and methods, so nothing here links the engine.

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "web/web_rules.h"

namespace qor::web {

class WebHost : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The address to show (http or https only); set by the hosting page.
  Q_PROPERTY(QUrl url READ url WRITE setUrl NOTIFY urlChanged)
  // The device features the page may have ("camera", "microphone", "location",
  // "notifications", "clipboardRead", "screenCapture"); none unless listed.
  Q_PROPERTY(QStringList allowedFeatures READ allowedFeatures WRITE setAllowedFeatures NOTIFY allowedFeaturesChanged)
  Q_PROPERTY(NewWindows newWindows READ newWindows WRITE setNewWindows NOTIFY newWindowsChanged)
  // Cookies and storage kept only while views of this kind are open; read once, when
  // the view takes its profile.
  Q_PROPERTY(bool offTheRecord READ offTheRecord WRITE setOffTheRecord NOTIFY offTheRecordChanged)
  // The web engine profile for the view; none when it could not be made.
  Q_PROPERTY(QObject* profile READ profile CONSTANT)
  // The view (a WebEngineView); attaching it starts the first load.
  Q_PROPERTY(QObject* view READ view WRITE setView NOTIFY viewChanged)
  // The address of the page the view shows (not one still loading or refused).
  Q_PROPERTY(QUrl currentUrl READ currentUrl NOTIFY currentUrlChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
  Q_PROPERTY(qreal progress READ progress NOTIFY stateChanged)
  Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)
  Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
  // The engine's name for the kind of the last failure ("ConnectionErrorDomain", ...);
  // empty for failures of the view itself.
  Q_PROPERTY(QString errorKind READ errorKind NOTIFY stateChanged)
  // A retry can help: the load failed (not an address refused or a view without profile).
  Q_PROPERTY(bool canRetry READ canRetry NOTIFY stateChanged)
  Q_PROPERTY(bool clipboardAllowed READ clipboardAllowed NOTIFY allowedFeaturesChanged)
  Q_PROPERTY(bool screenCaptureAllowed READ screenCaptureAllowed NOTIFY allowedFeaturesChanged)

 public:
  enum NewWindows { SameView, External };
  Q_ENUM(NewWindows)

  explicit WebHost(QObject* parent = nullptr);
  ~WebHost() override;

  QUrl url() const { return url_; }
  void setUrl(const QUrl& url);
  QStringList allowedFeatures() const { return allowedNames_; }
  void setAllowedFeatures(const QStringList& names);
  NewWindows newWindows() const { return newWindows_; }
  void setNewWindows(NewWindows mode);
  bool offTheRecord() const { return offTheRecord_; }
  void setOffTheRecord(bool v);
  QObject* profile();
  QObject* view() const { return view_; }
  void setView(QObject* view);
  QUrl currentUrl() const { return currentUrl_; }
  bool loading() const { return loading_; }
  qreal progress() const { return progress_; }
  bool failed() const { return !errorText_.isEmpty(); }
  QString errorText() const { return errorText_; }
  QString errorKind() const { return errorKind_; }
  bool canRetry() const { return failed() && isAllowedStartAddress(url_) && profile_; }
  bool clipboardAllowed() const { return allowed_.has(WebFeature::clipboardRead); }
  bool screenCaptureAllowed() const { return allowed_.has(WebFeature::screenCapture); }

  // The view's requests, answered here.
  // A permission request: the engine's feature value (WebEngineView.Feature).
  Q_INVOKABLE bool permits(const QUrl& securityOrigin, int feature);
  // A WebEngineNavigationRequest: refused unless its address may be shown.
  Q_INVOKABLE void handleNavigation(QObject* request);
  // A WebEngineNewWindowRequest: kept in the view or handed out, by `newWindows`.
  Q_INVOKABLE void handleNewWindow(QObject* request);
  // The view's loading info (a WebEngineLoadingInfo).
  Q_INVOKABLE void handleLoading(const QVariant& loadingInfo);
  Q_INVOKABLE void handleProgress(int percent);
  Q_INVOKABLE void handleUrl(const QUrl& url);
  Q_INVOKABLE void handleRenderProcessEnded();
  // Loads the page again after a failure.
  Q_INVOKABLE void retry();

 signals:
  void urlChanged();
  void allowedFeaturesChanged();
  void newWindowsChanged();
  void offTheRecordChanged();
  void viewChanged();
  void currentUrlChanged();
  void stateChanged();
  // A new window the page asked for, for the application's link opener.
  void externalLinkRequested(const QUrl& url);
  // The main frame is about to show this address.
  void navigating(const QUrl& url);
  void navigationRefused(const QUrl& url);
  // The engine's name of a refused permission ("MediaVideoCapture", ...).
  void permissionRefused(const QString& feature);

 private:
  void load();
  void setError(const QString& text, const QString& kind = {});
  void setLoading(bool loading, qreal progress);
  void setCurrentUrl(const QUrl& url);

  QUrl url_;
  QStringList allowedNames_;
  WebFeatures allowed_;
  NewWindows newWindows_ = SameView;
  bool offTheRecord_ = false;
  bool profileTaken_ = false;
  QPointer<QObject> profile_;
  QPointer<QObject> view_;
  QUrl currentUrl_;
  bool loading_ = false;
  qreal progress_ = 0;
  QString errorText_;
  QString errorKind_;
};

// Reads a property of a value-type object the web engine hands to QML (a gadget in
// a QVariant); enumeration values come back as their names.
QVariant gadgetProperty(const QVariant& gadget, const char* name);

}  // namespace qor::web

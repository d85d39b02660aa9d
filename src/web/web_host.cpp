/*
 * Drives one web view through its life: it picks the profile, starts loads, judges navigations,
 * new windows and permissions, and tracks the loading and error state. A load starts once both an
 * address and a view are set, in either order, because both setters end in load(). From then on
 * the view reports back through the handle methods, which change state through setLoading(),
 * setError() and setCurrentUrl(); these emit only on a real change. The allowed address rules are
 * applied again at each stage: the start address, each navigation and each address recorded as
 * current.
 */
#include "web/web_host.h"

#include <QMetaEnum>
#include <QMetaProperty>
#include <QQmlEngine>

#include "common/print.h"
#include "l10n/app_localizations.h"
#include "web/web_profiles.h"

namespace qor::web {

namespace {

void log(const QString& text, LogLevel level = LogLevel::info) {
  CommonPrint::log(QStringLiteral("web: ") + text, level);
}

// The result -1 means the number could not be read; gadgetProperty() then finds a name only if the
// enumeration itself has a -1 value.
int enumValue(const QVariant& v) {
  bool ok = false;
  const int n = v.toInt(&ok);
  if (ok) return n;
  // An enumeration the variant cannot convert: its storage is an int.
  if (v.metaType().sizeOf() == int(sizeof(int))) return *static_cast<const int*>(v.constData());
  return -1;
}

}  // namespace

// An unreadable gadget, an unknown property and a nameless enumeration value each give an invalid
// QVariant. In handleLoading() an invalid status becomes an empty string, which matches no branch,
// so the state stays as it was.
QVariant gadgetProperty(const QVariant& gadget, const char* name) {
  const QMetaObject* meta = gadget.metaType().metaObject();
  if (!meta || !gadget.constData()) return {};
  const int index = meta->indexOfProperty(name);
  if (index < 0) return {};
  const QMetaProperty property = meta->property(index);
  const QVariant value = property.readOnGadget(gadget.constData());
  if (!property.isEnumType()) return value;
  const char* key = property.enumerator().valueToKey(enumValue(value));
  return key ? QVariant(QString::fromLatin1(key)) : QVariant();
}

WebHost::WebHost(QObject* parent) : QObject(parent) {}

// The profile is held by a QPointer, so one that was already destroyed reads as null and is not
// released.
WebHost::~WebHost() {
  if (profile_) WebProfiles::instance().release(profile_);
}

void WebHost::setUrl(const QUrl& url) {
  if (url == url_) return;
  url_ = url;
  emit urlChanged();
  // canRetry depends on url_, and its notifier is stateChanged, so a new address has to announce
  // both signals.
  emit stateChanged();
  load();
}

void WebHost::setAllowedFeatures(const QStringList& names) {
  if (names == allowedNames_) return;
  allowedNames_ = names;
  QStringList unknown;
  allowed_ = parseAllowedFeatures(names, &unknown);
  if (!unknown.isEmpty())
    log(QStringLiteral("unknown features left out of the allow list: ") + unknown.join(u", "), LogLevel::warning);
  emit allowedFeaturesChanged();
}

void WebHost::setNewWindows(NewWindows mode) {
  if (mode == newWindows_) return;
  newWindows_ = mode;
  emit newWindowsChanged();
}

void WebHost::setOffTheRecord(bool v) {
  if (v == offTheRecord_) return;
  if (profileTaken_)
    log(QStringLiteral("offTheRecord changed after the view took its profile; it stays"), LogLevel::warning);
  offTheRecord_ = v;
  emit offTheRecordChanged();
}

// The first call decides for the life of the object. The flag is set before the attempt, so a
// failed acquire is not repeated and later calls return null; a later change of offTheRecord does
// not reach the profile either.
QObject* WebHost::profile() {
  if (!profileTaken_) {
    profileTaken_ = true;
    profile_ = WebProfiles::instance().acquire(qmlEngine(this), offTheRecord_);
    // Without its own profile the view would keep the engine's default one, outside
    // the application's folder and beyond the reach of the sign-out clean-up: none
    // is made, and the failure shows.
    if (!profile_) setError(l10n().loadingFailedDesc());
  }
  return profile_;
}

void WebHost::setView(QObject* view) {
  if (view == view_) return;
  view_ = view;
  emit viewChanged();
  load();
}

void WebHost::load() {
  if (!view_) return;
  if (url_.isEmpty()) return;
  if (!isAllowedStartAddress(url_)) {
    log(QStringLiteral("refused to show ") + addressForLog(url_), LogLevel::warning);
    emit navigationRefused(url_);
    setLoading(false, 0);
    setError(l10n().unableToOpenLink());
    return;
  }
  // Has to come before the error is cleared: when there is no profile, the message set by
  // profile() stays visible.
  if (!profile()) return;
  setError({});
  view_->setProperty("url", url_);
}

void WebHost::setError(const QString& text, const QString& kind) {
  if (text == errorText_ && kind == errorKind_) return;
  errorText_ = text;
  errorKind_ = kind;
  emit stateChanged();
}

void WebHost::setLoading(bool loading, qreal progress) {
  // qFuzzyCompare is relative and does not work against 0, a normal progress value here, so both
  // sides are shifted by 1.
  if (loading == loading_ && qFuzzyCompare(progress + 1, progress_ + 1)) return;
  loading_ = loading;
  progress_ = progress;
  emit stateChanged();
}

// The engine's number is turned into a name through the view's own "Feature" enumeration, so the
// rules compare names and not values. Without a view, without that enumeration or with an unknown
// number the name stays empty, and the request is refused before the rules are asked.
bool WebHost::permits(const QUrl& securityOrigin, int feature) {
  QString name;
  if (view_) {
    const QMetaObject* meta = view_->metaObject();
    const int index = meta->indexOfEnumerator("Feature");
    if (index >= 0) name = QString::fromLatin1(meta->enumerator(index).valueToKey(feature));
  }
  const bool granted = !name.isEmpty() && grantsPermission(allowed_, url_, currentUrl_, securityOrigin, name);
  if (!granted) {
    log(QStringLiteral("permission refused: %1 for %2")
            .arg(name.isEmpty() ? QString::number(feature) : name, addressForLog(securityOrigin)));
    emit permissionRefused(name);
  }
  return granted;
}

// Only a refusal acts on the request; an allowed one is left untouched and goes ahead. Frames pass
// the same address check, but only the main frame emits navigating().
void WebHost::handleNavigation(QObject* request) {
  if (!request) return;
  const QUrl url = request->property("url").toUrl();
  if (!isAllowedNavigation(url)) {
    QMetaObject::invokeMethod(request, "reject");
    log(QStringLiteral("navigation refused: ") + addressForLog(url));
    emit navigationRefused(url);
    return;
  }
  if (request->property("isMainFrame").toBool()) emit navigating(url);
}

void WebHost::handleNewWindow(QObject* request) {
  if (!request) return;
  const QUrl url = request->property("requestedUrl").toUrl();
  const bool userInitiated = request->property("userInitiated").toBool();
  const auto mode = newWindows_ == External ? NewWindowMode::external : NewWindowMode::sameView;
  switch (newWindowAction(mode, url, userInitiated)) {
    case NewWindowAction::navigateHere:
      // Assigning the view's address replaces the page in place; url_ keeps the address set by the
      // host.
      if (view_) view_->setProperty("url", url);
      return;
    case NewWindowAction::openExternally:
      emit externalLinkRequested(url);
      return;
    case NewWindowAction::refuse:
      log(QStringLiteral("new window refused: ") + addressForLog(url));
      emit navigationRefused(url);
      return;
  }
}

// Start clears the old error and sets progress to 0; success, failure and stop each end the
// loading state. Only success and a reported failure record the address, so a stopped load leaves
// currentUrl_ alone.
void WebHost::handleLoading(const QVariant& info) {
  const QString status = gadgetProperty(info, "status").toString();
  const QUrl url = gadgetProperty(info, "url").toUrl();
  if (status == QLatin1String("LoadStartedStatus")) {
    setError({});
    setLoading(true, 0);
  } else if (status == QLatin1String("LoadSucceededStatus")) {
    setCurrentUrl(url);
    setLoading(false, 1);
  } else if (status == QLatin1String("LoadFailedStatus")) {
    setLoading(false, progress_);
    const QString domain = gadgetProperty(info, "errorDomain").toString();
    const auto text = loadErrorText(domain, gadgetProperty(info, "errorCode").toInt(),
                                    gadgetProperty(info, "errorString").toString());
    // A failure without a text counts as no error: loading has ended, but neither the address nor
    // the error changes.
    if (text) {
      // The failed address is the one a retry loads again.
      setCurrentUrl(url);
      log(QStringLiteral("load failed: %1 (%2)").arg(*text, addressForLog(url)), LogLevel::warning);
      setError(*text, domain);
    }
  } else if (status == QLatin1String("LoadStoppedStatus")) {
    // A load that stopped (refused, turned into a download, replaced) leaves the page
    // that was there.
    setLoading(false, 1);
  }
}

void WebHost::handleProgress(int percent) {
  // Progress arriving after a load has ended is dropped, since passing it on would switch loading
  // back on. During a load 45 becomes 0.45 and 150 is capped to 1.
  if (!loading_) return;
  setLoading(true, qBound(0, percent, 100) / 100.0);
}

void WebHost::handleUrl(const QUrl& url) {
  // The view names the address of a load as soon as it starts, even one that is then
  // refused; only an address within the page (its fragment, its history entries)
  // counts here, the others when their load succeeds.
  if (loading_ || !isAllowedNavigation(url)) return;
  setCurrentUrl(url);
}

// Addresses that may not be navigated to are dropped silently, so currentUrl_ is either empty or
// one that passed the rule.
void WebHost::setCurrentUrl(const QUrl& url) {
  if (url == currentUrl_ || !isAllowedNavigation(url)) return;
  currentUrl_ = url;
  emit currentUrlChanged();
}

// currentUrl_ is kept, so a retry reloads the page that was showing. The error kind is left empty
// because no load error domain applies.
void WebHost::handleRenderProcessEnded() {
  log(QStringLiteral("the page's process ended"), LogLevel::warning);
  setLoading(false, 0);
  setError(l10n().loadingFailedDesc());
}

void WebHost::retry() {
  if (!view_) return;
  // load() is reused here for its reporting: it refuses a bad start address again, or returns at
  // the missing profile with the error still showing.
  if (!isAllowedStartAddress(url_) || !profile()) {
    load();
    return;
  }
  setError({});
  // The failed address stays the view's own: loading it again is a reload.
  if (isAllowedStartAddress(currentUrl_)) {
    QMetaObject::invokeMethod(view_, "reload");
  } else {
    view_->setProperty("url", url_);
  }
}

}  // namespace qor::web

/*
 * Pure decisions over URLs, names and flags: nothing is kept between calls, so they may be made in
 * any order. The address rules rest on isHttp, and sameOrigin adds portOf to compare two
 * addresses. Allow-list names and engine request names are two vocabularies turned into the same
 * WebFeatures bits, so grantsPermission can compare them. Permission requests and bridge messages
 * are both measured against the address the view was opened for, not just against the page it
 * shows now.
 */
#include "web/web_rules.h"

#include <array>
#include <utility>

namespace qor::web {

namespace {

bool isHttp(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

int portOf(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
}

}  // namespace

std::optional<WebFeature> webFeatureNamed(QStringView name) {
  static constexpr std::array<std::pair<const char16_t*, WebFeature>, 6> kNames{{
      {u"camera", WebFeature::camera},
      {u"microphone", WebFeature::microphone},
      {u"location", WebFeature::location},
      {u"notifications", WebFeature::notifications},
      {u"clipboardRead", WebFeature::clipboardRead},
      {u"screenCapture", WebFeature::screenCapture},
  }};
  // The match is exact and minds letter case, so "Camera" names nothing.
  for (const auto& [text, feature] : kNames)
    if (name == QStringView(text)) return feature;
  return std::nullopt;
}

WebFeatures parseAllowedFeatures(const QStringList& names, QStringList* unknown) {
  WebFeatures out;
  for (const QString& name : names) {
    // Spaces around a name are ignored for the lookup, but an unknown name is handed back as it
    // was written.
    if (const auto f = webFeatureNamed(QStringView(name).trimmed())) {
      out = out | *f;
    } else if (unknown) {
      *unknown << name;
    }
  }
  return out;
}

WebFeatures featuresOfEngineRequest(QStringView engineFeature) {
  if (engineFeature == u"MediaAudioCapture") return WebFeature::microphone;
  if (engineFeature == u"MediaVideoCapture") return WebFeature::camera;
  if (engineFeature == u"MediaAudioVideoCapture") return WebFeature::camera | WebFeature::microphone;
  if (engineFeature == u"Geolocation") return WebFeature::location;
  if (engineFeature == u"Notifications") return WebFeature::notifications;
  if (engineFeature == u"DesktopVideoCapture") return WebFeature::screenCapture;
  // The screen with its sound: the sound is the microphone's kind of capture.
  if (engineFeature == u"DesktopAudioVideoCapture") return WebFeature::screenCapture | WebFeature::microphone;
  // An empty set is a refusal, since covers() is false when nothing is needed, even if the page
  // allows every feature.
  return {};
}

bool grantsPermission(WebFeatures allowed, const QUrl& openedUrl, const QUrl& currentUrl, const QUrl& requestingOrigin,
                      QStringView engineFeature) {
  if (!sameOrigin(openedUrl, currentUrl) || !sameOrigin(openedUrl, requestingOrigin)) return false;
  // One missing bit refuses the whole request: with only camera (1) allowed,
  // MediaAudioVideoCapture needs 3, and 1 & 3 is 1, not 3.
  return allowed.covers(featuresOfEngineRequest(engineFeature));
}

bool isAllowedNavigation(const QUrl& url) {
  if (!url.isValid()) return false;
  if (isHttp(url)) return url.userInfo().isEmpty();
  if (url.scheme().toLower() == QLatin1String("about")) {
    // The path excludes query and fragment, so about:blank#top still counts as blank.
    const QString path = url.path().toLower();
    return path == QLatin1String("blank") || path == QLatin1String("srcdoc");
  }
  return false;
}

bool isAllowedStartAddress(const QUrl& url) { return url.isValid() && isHttp(url) && url.userInfo().isEmpty(); }

bool sameOrigin(const QUrl& a, const QUrl& b) {
  // Addresses that are not http(s) match nothing, not even themselves: two about:blank pages are
  // not of one origin.
  if (!isHttp(a) || !isHttp(b)) return false;
  return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
         a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && portOf(a) == portOf(b);
}

bool sameOrigin(const QUrl& a, const QString& origin) {
  // An origin is only scheme, host and port: anything more is not an origin.
  const QUrl o(origin, QUrl::StrictMode);
  // The text "null", which browsers send for an opaque origin, parses as a bare path and is
  // refused here. A lone "/" is tolerated.
  if (!o.isValid() || !(o.path().isEmpty() || o.path() == QLatin1String("/")) || o.hasQuery() || o.hasFragment() ||
      !o.userInfo().isEmpty())
    return false;
  return sameOrigin(a, o);
}

QString originText(const QUrl& url) {
  if (!isHttp(url)) return {};
  QUrl origin = url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
  origin.setScheme(origin.scheme().toLower());
  if (origin.port() == portOf(QUrl(origin.scheme() + QStringLiteral("://h")))) origin.setPort(-1);
  return origin.toString(QUrl::FullyEncoded);
}

QString addressForLog(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  // A log line's words, not user text.
  if (url.host().isEmpty()) return scheme.isEmpty() ? QStringLiteral("(no address)") : scheme + QLatin1Char(':');
  QString out = scheme + QStringLiteral("://") + url.host().toLower();
  if (url.port() != -1) out += QLatin1Char(':') + QString::number(url.port());
  return out;
}

NewWindowAction newWindowAction(NewWindowMode mode, const QUrl& url, bool userInitiated) {
  // This comes before the mode, so about:blank is refused as a new window although
  // isAllowedNavigation accepts it.
  if (!isAllowedStartAddress(url)) return NewWindowAction::refuse;
  if (mode == NewWindowMode::sameView) return NewWindowAction::navigateHere;
  return userInitiated ? NewWindowAction::openExternally : NewWindowAction::refuse;
}

bool acceptsBridgeMessage(const QUrl& openedUrl, const QUrl& currentUrl, const QString& senderOrigin,
                          bool fromTopDocument) {
  return fromTopDocument && isHttp(openedUrl) && sameOrigin(openedUrl, currentUrl) &&
         sameOrigin(openedUrl, senderOrigin);
}

std::optional<QString> loadErrorText(QStringView errorDomain, int errorCode, const QString& errorString) {
  // A replaced or stopped load (the engine's "aborted") is no failure; an HTTP error
  // status comes with the server's own page, which the view shows.
  if (errorCode == -3 || errorDomain == u"HttpStatusCodeDomain" || errorDomain == u"NoErrorDomain") return std::nullopt;
  // The fallback below joins domain and code, so a reported failure never has an empty text.
  if (!errorString.trimmed().isEmpty()) return errorString.trimmed();
  return errorDomain.toString() + QStringLiteral(" ") + QString::number(errorCode);
}

}  // namespace qor::web

#pragma once
// What a view of outside web content may do: which addresses it may show, which
// device permissions a page may have, where a page's request for a new window goes,
// and whose messages the page bridge answers. Outside content is untrusted, so each
// rule refuses unless the hosting page has allowed the thing explicitly.

#include <optional>

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>

namespace qor::web {

// The device features a page may ask for. A hosting page lists the ones it allows
// by these names; every other request is refused.
enum class WebFeature : unsigned {
  camera = 1u << 0,
  microphone = 1u << 1,
  location = 1u << 2,
  notifications = 1u << 3,
  clipboardRead = 1u << 4,
  screenCapture = 1u << 5,
};

class WebFeatures {
 public:
  constexpr WebFeatures() = default;
  constexpr WebFeatures(WebFeature f) : bits_(static_cast<unsigned>(f)) {}  // NOLINT(google-explicit-constructor)
  constexpr WebFeatures operator|(WebFeatures o) const { return WebFeatures(bits_ | o.bits_); }
  constexpr bool has(WebFeature f) const { return (bits_ & static_cast<unsigned>(f)) != 0; }
  // Whether every feature of `needed` is among these; nothing needed is not a grant.
  constexpr bool covers(WebFeatures needed) const {
    return needed.bits_ != 0 && (bits_ & needed.bits_) == needed.bits_;
  }
  constexpr bool empty() const { return bits_ == 0; }
  constexpr bool operator==(const WebFeatures&) const = default;

 private:
  constexpr explicit WebFeatures(unsigned bits) : bits_(bits) {}
  unsigned bits_ = 0;
};
constexpr WebFeatures operator|(WebFeature a, WebFeature b) { return WebFeatures(a) | b; }

// The feature a name of the allow list stands for ("camera", "microphone",
// "location", "notifications", "clipboardRead", "screenCapture"); none for others.
std::optional<WebFeature> webFeatureNamed(QStringView name);
// The allow list of a hosting page; names that stand for nothing are left out and
// given back in `unknown` when asked for.
WebFeatures parseAllowedFeatures(const QStringList& names, QStringList* unknown = nullptr);
// What a permission request of the web engine needs, by the engine's name of the
// feature ("MediaVideoCapture", "Geolocation", ...); nothing for a name this list
// does not know, which no allow list covers.
WebFeatures featuresOfEngineRequest(QStringView engineFeature);
// Whether a permission request is granted: only while the view shows a page of the
// origin it was opened for, only to that origin (not to a frame of another), and
// only when the allow list covers everything the request needs.
bool grantsPermission(WebFeatures allowed, const QUrl& openedUrl, const QUrl& currentUrl, const QUrl& requestingOrigin,
                      QStringView engineFeature);

// Addresses a view may navigate to, in any frame: http and https with a host and
// without a user name (which only serves to disguise the host), and the empty documents (about:blank, about:srcdoc)
// frames start from. Custom schemes, file:, data:, javascript:, blob:, filesystem: and everything else are refused.
bool isAllowedNavigation(const QUrl& url);
// An address the hosting page asks to show: http or https with a host only.
bool isAllowedStartAddress(const QUrl& url);

// Scheme, host and port: the origin of http(s) addresses. Comparing origins ignores
// letter case in scheme and host and treats a missing port as the scheme's default.
bool sameOrigin(const QUrl& a, const QUrl& b);
// An origin given as text ("http://127.0.0.1:8080", as browsers report it).
bool sameOrigin(const QUrl& a, const QString& origin);

// The origin as browsers write it ("https://example.com", "http://127.0.0.1:8080"):
// the target of messages to a page. Empty for anything but http(s).
QString originText(const QUrl& url);

// An address for the log: scheme, host and port only. Paths, queries, fragments and
// user names carry tokens and personal data, so they never reach the log.
QString addressForLog(const QUrl& url);

// Where a page's request for a new window (a link with a target, window.open) goes.
enum class NewWindowMode {
  sameView,  // the view itself navigates there
  external,  // handed to the application's link opener (the system browser)
};
enum class NewWindowAction { navigateHere, openExternally, refuse };
// Only http(s) addresses leave the page; the system browser opens only what the
// user asked for, never a window a script opened on its own.
NewWindowAction newWindowAction(NewWindowMode mode, const QUrl& url, bool userInitiated);

// Whether the bridge answers a message: it came from the top document (not from a
// frame inside it), the sender's origin is the origin the view was opened for, and
// the view still shows a page of that origin (not one it navigated to).
bool acceptsBridgeMessage(const QUrl& openedUrl, const QUrl& currentUrl, const QString& senderOrigin,
                          bool fromTopDocument);

// What a load failure of the main frame shows: none when the failure is no failure
// for the user (a load the user or the view itself stopped or replaced).
std::optional<QString> loadErrorText(QStringView errorDomain, int errorCode, const QString& errorString);

}  // namespace qor::web

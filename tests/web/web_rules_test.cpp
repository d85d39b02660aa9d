// The rules of the views of outside content: which addresses may show, which
// permissions a page gets, where new windows go and whose messages are answered.

#include <gtest/gtest.h>

#include "web/web_rules.h"

namespace qor::web {
namespace {

QUrl u(const char* text) { return QUrl(QString::fromUtf8(text)); }

TEST(WebNavigation, OnlyHttpAndHttpsAndTheEmptyFrameDocumentsMayShow) {
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {
      {"https://pay.example.com/order?id=1", true},
      {"http://127.0.0.1:8080/", true},
      {"HTTPS://Example.COM/", true},
      {"about:blank", true},
      {"about:srcdoc", true},
      {"about:settings", false},
      {"file:///etc/passwd", false},
      {"data:text/html,<script>alert(1)</script>", false},
      {"javascript:alert(1)", false},
      {"qortest://open?token=x", false},
      {"alipays://platformapi/startapp", false},
      {"blob:https://example.com/123", false},
      {"filesystem:https://example.com/temporary/x", false},
      {"ftp://example.com/file", false},
      {"chrome://settings", false},
      {"qrc:/qt/qml/Qor/Web/qml/KitWebView.qml", false},
      {"http:///no-host", false},
      // A user name serves only to make "bank.com@evil.com" read as the bank.
      {"https://bank.example@evil.example/", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isAllowedNavigation(u(c.url)), c.allowed) << c.url;
}

TEST(WebNavigation, TheHostingPageMayOpenOnlyHttpAddresses) {
  EXPECT_TRUE(isAllowedStartAddress(u("https://pay.example.com/x")));
  EXPECT_FALSE(isAllowedStartAddress(u("about:blank")));
  EXPECT_FALSE(isAllowedStartAddress(u("file:///tmp/page.html")));
  EXPECT_FALSE(isAllowedStartAddress(u("mailto:a@b.c")));
}

TEST(WebOrigin, SchemeHostAndPortWithDefaultPortsAndAnyLetterCase) {
  EXPECT_TRUE(sameOrigin(u("https://Example.com/a?b"), u("https://example.COM:443/c")));
  EXPECT_TRUE(sameOrigin(u("http://127.0.0.1:80/"), u("http://127.0.0.1/x")));
  EXPECT_FALSE(sameOrigin(u("http://127.0.0.1:8080/"), u("http://127.0.0.1:8081/")));
  EXPECT_FALSE(sameOrigin(u("http://example.com/"), u("https://example.com/")));
  EXPECT_FALSE(sameOrigin(u("https://example.com/"), u("https://pay.example.com/")));
  EXPECT_FALSE(sameOrigin(u("file:///a"), u("file:///a")));

  // Origins as the browser reports them.
  EXPECT_TRUE(sameOrigin(u("http://127.0.0.1:8080/page"), QStringLiteral("http://127.0.0.1:8080")));
  EXPECT_TRUE(sameOrigin(u("https://example.com/page"), QStringLiteral("https://example.com")));
  EXPECT_FALSE(sameOrigin(u("https://example.com/page"), QStringLiteral("null")));
  EXPECT_FALSE(sameOrigin(u("https://example.com/page"), QStringLiteral("https://example.com/page")));
  EXPECT_FALSE(sameOrigin(u("https://example.com/page"), QStringLiteral("")));
}

TEST(WebOrigin, IsWrittenAsBrowsersWriteIt) {
  EXPECT_EQ(originText(u("http://127.0.0.1:8080/a/b?c#d")), QStringLiteral("http://127.0.0.1:8080"));
  EXPECT_EQ(originText(u("HTTPS://User:pw@Example.com:443/x")), QStringLiteral("https://example.com"));
  EXPECT_EQ(originText(u("http://example.com:80/")), QStringLiteral("http://example.com"));
  EXPECT_EQ(originText(u("file:///etc")), QString());
}

TEST(WebLog, AddressesKeepNoPathQueryOrUserName) {
  const QString line = addressForLog(u("https://user:secret@pay.example.com:8443/pay/ORDER123?token=abc#frag"));
  EXPECT_EQ(line, QStringLiteral("https://pay.example.com:8443"));
  EXPECT_EQ(addressForLog(u("qortest://open?token=abc")), QStringLiteral("qortest://open"));
  EXPECT_EQ(addressForLog(u("javascript:alert(document.cookie)")), QStringLiteral("javascript:"));
  EXPECT_EQ(addressForLog(u("data:text/html;base64,PHNjcmlwdD4=")), QStringLiteral("data:"));
  EXPECT_EQ(addressForLog(QUrl()), QStringLiteral("(no address)"));
}

TEST(WebPermissions, AFeatureIsGrantedOnlyWhenListedAndOnlyToThePagesOwnOrigin) {
  const QUrl page = u("https://chat.example.com/widget");
  const QUrl origin = u("https://chat.example.com/");
  struct Case {
    QStringList allowed;
    const char* feature;
    bool granted;
  };
  const Case cases[] = {
      {{}, "MediaVideoCapture", false},
      {{}, "MediaAudioCapture", false},
      {{}, "Geolocation", false},
      {{}, "Notifications", false},
      {{}, "DesktopVideoCapture", false},
      {{QStringLiteral("camera")}, "MediaVideoCapture", true},
      {{QStringLiteral("camera")}, "MediaAudioCapture", false},
      // Camera and microphone together need both.
      {{QStringLiteral("camera")}, "MediaAudioVideoCapture", false},
      {{QStringLiteral("camera"), QStringLiteral("microphone")}, "MediaAudioVideoCapture", true},
      {{QStringLiteral("location")}, "Geolocation", true},
      {{QStringLiteral("notifications")}, "Notifications", true},
      {{QStringLiteral("screenCapture")}, "DesktopVideoCapture", true},
      {{QStringLiteral("screenCapture")}, "DesktopAudioVideoCapture", false},
      {{QStringLiteral("screenCapture"), QStringLiteral("microphone")}, "DesktopAudioVideoCapture", true},
      // A feature this list does not know is never granted, whatever is allowed.
      {{QStringLiteral("camera"), QStringLiteral("microphone"), QStringLiteral("location")}, "MouseLock", false},
      {{QStringLiteral("camera")}, "", false},
      // Names are exact.
      {{QStringLiteral("Camera")}, "MediaVideoCapture", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(grantsPermission(parseAllowedFeatures(c.allowed), page, page, origin, QString::fromLatin1(c.feature)),
              c.granted)
        << c.allowed.join(u',').toStdString() << " / " << c.feature;
  }
  const WebFeatures camera = parseAllowedFeatures({QStringLiteral("camera")});
  // A frame of another site inside the page.
  EXPECT_FALSE(grantsPermission(camera, page, page, u("https://ads.example.net/"), u"MediaVideoCapture"));
  // The view navigated to another site.
  EXPECT_FALSE(grantsPermission(camera, page, u("https://other.example.org/"), u("https://other.example.org/"),
                                u"MediaVideoCapture"));
}

TEST(WebPermissions, UnknownNamesAreLeftOutAndReported) {
  QStringList unknown;
  const WebFeatures f = parseAllowedFeatures(
      {QStringLiteral("camera"), QStringLiteral("everything"), QStringLiteral(" location ")}, &unknown);
  EXPECT_TRUE(f.has(WebFeature::camera));
  EXPECT_TRUE(f.has(WebFeature::location));
  EXPECT_FALSE(f.has(WebFeature::microphone));
  EXPECT_EQ(unknown, QStringList{QStringLiteral("everything")});
  EXPECT_TRUE(parseAllowedFeatures({}).empty());
}

TEST(WebNewWindows, StayInTheViewOrGoToTheLinkOpenerOnlyWhenTheUserAsked) {
  struct Case {
    NewWindowMode mode;
    const char* url;
    bool userInitiated;
    NewWindowAction action;
  };
  const Case cases[] = {
      {NewWindowMode::sameView, "https://pay.example.com/next", true, NewWindowAction::navigateHere},
      {NewWindowMode::sameView, "https://pay.example.com/next", false, NewWindowAction::navigateHere},
      {NewWindowMode::external, "https://pay.example.com/next", true, NewWindowAction::openExternally},
      {NewWindowMode::external, "https://pay.example.com/next", false, NewWindowAction::refuse},
      {NewWindowMode::sameView, "qortest://x", true, NewWindowAction::refuse},
      {NewWindowMode::external, "file:///etc/passwd", true, NewWindowAction::refuse},
      {NewWindowMode::external, "about:blank", true, NewWindowAction::refuse},
  };
  for (const auto& c : cases) EXPECT_EQ(newWindowAction(c.mode, u(c.url), c.userInitiated), c.action) << c.url;
}

TEST(WebBridgeRule, AnswersOnlyTheTopDocumentOfTheOpenedOrigin) {
  const QUrl opened = u("http://127.0.0.1:8080/chat");
  const QUrl there = u("http://127.0.0.1:8080/chat/room");
  struct Case {
    QUrl current;
    const char* sender;
    bool top;
    bool accepted;
  };
  const Case cases[] = {
      {there, "http://127.0.0.1:8080", true, true},
      {there, "http://127.0.0.1:8080", false, false},                       // a same-site frame inside the page
      {there, "http://127.0.0.1:9090", false, false},                       // a frame of another origin
      {there, "http://127.0.0.1:9090", true, false},                        // cannot be, and still refused
      {u("http://127.0.0.1:9090/"), "http://127.0.0.1:9090", true, false},  // navigated elsewhere
      {u("http://127.0.0.1:9090/"), "http://127.0.0.1:8080", true, false},
      {there, "null", true, false},
      {there, "", true, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(acceptsBridgeMessage(opened, c.current, QString::fromLatin1(c.sender), c.top), c.accepted)
        << c.current.toString().toStdString() << " " << c.sender << " " << c.top;
  EXPECT_FALSE(acceptsBridgeMessage(QUrl(), QUrl(), QString(), true));
}

TEST(WebLoadErrors, AStoppedOrReplacedLoadAndAnHttpStatusAreNoFailure) {
  EXPECT_EQ(loadErrorText(u"ConnectionErrorDomain", -102, QStringLiteral("ERR_CONNECTION_REFUSED")),
            QStringLiteral("ERR_CONNECTION_REFUSED"));
  EXPECT_EQ(loadErrorText(u"DnsErrorDomain", -105, QString()), QStringLiteral("DnsErrorDomain -105"));
  EXPECT_FALSE(loadErrorText(u"InternalErrorDomain", -3, QStringLiteral("ERR_ABORTED")));
  EXPECT_FALSE(loadErrorText(u"HttpStatusCodeDomain", 404, QStringLiteral("Not Found")));
  EXPECT_FALSE(loadErrorText(u"NoErrorDomain", 0, QString()));
}

}  // namespace
}  // namespace qor::web

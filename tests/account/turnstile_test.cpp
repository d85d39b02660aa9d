// The challenge page and the bridge's rules for the tokens it passes on.

#include <gtest/gtest.h>

#include <QMetaProperty>
#include <QSignalSpy>

#include "account/turnstile.h"
#include "base/deployment.h"

namespace qor::account {
namespace {

// Checks the three parts a challenge token passes through: the generated page, the conversion of
// the page's callback arguments to a token, and the bridge that emits it. The bridge compares the
// page's URL with its own base URL at delivery, so the tests set the page URL first and then
// deliver. The last test looks at the endpoint object, the part of the bridge that the page can
// reach, through its meta-object.
TEST(TurnstilePage, CarriesTheTrimmedKeyEscapedAndTheScriptOfTheConfiguredHost) {
  const QString html = ppanelTurnstileHtml(QStringLiteral("  0x4AAA\"><script>alert(1)</script>  "));
  // The quote becomes &quot; and the angle brackets &lt; and &gt;, so the key cannot end its
  // attribute and open a script element.
  EXPECT_TRUE(html.contains(QStringLiteral("data-sitekey=\"0x4AAA&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;\"")));
  EXPECT_FALSE(html.contains(QStringLiteral("<script>alert(1)")));
  EXPECT_TRUE(html.contains(QStringLiteral("data-callback=\"onTsOk\"")));
  const QUrl base = turnstilePageBaseUrl();
  EXPECT_TRUE(
      html.contains(base.scheme() + QStringLiteral("://") + base.authority() + QStringLiteral("/turnstile/v0/api.js")));
  EXPECT_EQ(base.toString(), deploymentText("panel.turnstileScriptOrigin") + QStringLiteral("/turnstile/page"));
}

// An empty list, an invalid variant and an empty string all mean no token. Arguments after the
// first are ignored, and a number is taken in its text form, 42 as "42".
TEST(TurnstileToken, FirstArgumentsTextForm) {
  EXPECT_EQ(turnstileTokenFrom({}), std::nullopt);
  EXPECT_EQ(turnstileTokenFrom({QVariant()}), std::nullopt);
  EXPECT_EQ(turnstileTokenFrom({QString()}), std::nullopt);
  EXPECT_EQ(turnstileTokenFrom({QStringLiteral("tok"), QStringLiteral("x")}), QStringLiteral("tok"));
  EXPECT_EQ(turnstileTokenFrom({42}), QStringLiteral("42"));
}

TEST(TurnstileBridge, OnlyItsOwnPageAndInDialogFormOnlyTheFirstToken) {
  TurnstileBridge bridge;
  bridge.setSiteKey(QStringLiteral("k"));
  QSignalSpy tokens(&bridge, &TurnstileBridge::token);
  bridge.setPageUrl(QUrl(QStringLiteral("https://elsewhere.test/turnstile/page")));
  bridge.deliver(QStringLiteral("foreign"));
  EXPECT_EQ(tokens.count(), 0);
  bridge.setPageUrl(bridge.baseUrl());
  bridge.deliver(QString());
  EXPECT_EQ(tokens.count(), 0);
  bridge.deliver(QStringLiteral("t1"));
  bridge.deliver(QStringLiteral("t2"));
  EXPECT_EQ(tokens.count(), 2);  // the inline form passes on every token
  bridge.setOnce(true);
  // The tokens before it do not count against the new key: t3 passes, t4 is dropped, and the total
  // goes from 2 to 3.
  bridge.setSiteKey(QStringLiteral("k2"));  // a new key: a fresh challenge
  bridge.deliver(QStringLiteral("t3"));
  bridge.deliver(QStringLiteral("t4"));
  ASSERT_EQ(tokens.count(), 3);
  EXPECT_EQ(tokens.last().at(0).toString(), QStringLiteral("t3"));
  bridge.setSiteKey(QStringLiteral("k3"));
  // The key k3 has had no token yet, so the single-token rule would let "late" through; the detach
  // is what stops it.
  bridge.detach();
  bridge.deliver(QStringLiteral("late"));
  EXPECT_EQ(tokens.count(), 3);
}

// The page reaches the bridge through the web channel, which lets it call every
// method and set every property of what is published: only the token call is.
TEST(TurnstileBridge, ThePageCanOnlyDeliverATokenNotRewriteTheBridge) {
  TurnstileBridge bridge;
  bridge.setSiteKey(QStringLiteral("k"));
  QObject* endpoint = bridge.endpoint();
  ASSERT_TRUE(endpoint);
  const QMetaObject* meta = endpoint->metaObject();
  for (int i = 0; i < meta->propertyCount(); ++i) {
    const QMetaProperty p = meta->property(i);
    if (p.isWritable()) {
      EXPECT_STREQ(p.name(), "objectName");
    }
  }
  QStringList methods;
  // Starting at the method offset leaves out what the endpoint inherits from QObject. The property
  // loop above starts at 0, which is why it meets objectName.
  for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
    methods << QString::fromLatin1(meta->method(i).name());
  EXPECT_EQ(methods, QStringList{QStringLiteral("deliver")});

  QSignalSpy tokens(&bridge, &TurnstileBridge::token);
  bridge.setPageUrl(QUrl(QStringLiteral("https://elsewhere.test/")));
  QMetaObject::invokeMethod(endpoint, "deliver", Q_ARG(QVariant, QStringLiteral("foreign")));
  EXPECT_EQ(tokens.count(), 0);
  bridge.setPageUrl(bridge.baseUrl());
  // This is the same call as the foreign one. Its arrival shows that the earlier silence came from
  // the page URL and not from a call that failed to match.
  QMetaObject::invokeMethod(endpoint, "deliver", Q_ARG(QVariant, QStringLiteral("t1")));
  ASSERT_EQ(tokens.count(), 1);
  EXPECT_EQ(tokens.at(0).at(0).toString(), QStringLiteral("t1"));
}

}  // namespace
}  // namespace qor::account

// The customer-service chats through the application's window, against the test
// panel's stand-ins of the three chat services: each chat is told who the user is,
// a second visit continues what the first began, a sign-out forgets it, the camera
// and a custom scheme are refused, and the sign-in toolbar offers the chat only when
// the operator configures one. Each test in a process of its own (the web engine).

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QJSValue>
#include <QTemporaryDir>

#include "base/deployment.h"
#include "panel/session.h"
#include "support/loopback.h"
#include "support/window_fixture.h"
#include "view/view_context.h"
#include "storage/preferences.h"
#include "storage/secure_preferences.h"
#include "support/chat_rules.h"
#include "support/chat_session.h"
#include "web/web_profiles.h"
#include "web/web_setup.h"

using namespace qor;
using namespace Qt::Literals::StringLiterals;
using qor::test::runTask;

namespace {

struct Chat {
  const char* name;
  // The customer-service value, with {origin} for the panel's.
  const char* value;
};

class ChatWindow : public ::testing::TestWithParam<Chat> {
 protected:
  // The chat records the stand-in pages posted, oldest first.
  Json records(test::WindowFixture& f, const char* chat) {
    Json out = Json::array();
    for (const auto& r : f.panel().requests(u"/_chat/record"_s)) {
      const Json body = Json::parse(r["body"].get<std::string>(), nullptr, false);
      if (body.is_object() && body.value("chat", "") == chat) out.push_back(body);
    }
    return out;
  }
  bool waitForRecord(test::WindowFixture& f, const char* chat, const std::function<bool(const Json&)>& match,
                     int ms = 20000) {
    return f.waitFor(
        [&] {
          for (const auto& r : records(f, chat))
            if (match(r)) return true;
          return false;
        },
        ms);
  }
  void configure(test::WindowFixture& f, const QString& value) {
    Json doc = panel::testing::remoteDocument({f.panel().origin()});
    doc["crisp"] = toStd(value);
    f.panel().putObject(u"config/qor.json"_s, doc);
    Json deployment = qor::deployment();
    deployment["chat"]["crispEmbedPage"] = toStd(f.panel().origin() + u"/_chat/crisp/chat/embed/"_s);
    deployment["chat"]["crispLoaderScript"] = toStd(f.panel().origin() + u"/_chat/crisp/l.js"_s);
    setDeploymentForTests(deployment);
  }
  QString value(test::WindowFixture& f) const {
    return QString::fromLatin1(GetParam().value).replace(u"{origin}"_s, f.panel().origin());
  }
  // The operator's chat configured, the demo user signed in with their records held.
  void startSignedIn(test::WindowFixture& f) {
    configure(f, value(f));
    ASSERT_TRUE(f.start());
    f.signIn();
    ASSERT_TRUE(f.waitFor([&] { return f.root().container().read(panel::userInfoProvider).has_value(); }));
  }
  void openChat(test::WindowFixture& f) {
    // As the account page's entry does: from a page of the home shell.
    auto* from = f.waitForItem(u"dashboardPage"_s);
    ASSERT_NE(from, nullptr);
    view::ViewContext::instance().actions()->openCustomerService(from, true);
    ASSERT_NE(f.waitForItem(u"customerServicePage"_s, 15000), nullptr);
  }
  void closeChat(test::WindowFixture& f) {
    auto* page = f.find(u"customerServicePage"_s);
    ASSERT_NE(page, nullptr);
    // Closed as a screen reader closes it, which needs no keyboard focus (tests share
    // one display): the side sheet's dismiss area on a wide window, the page's Back
    // button on a narrow one; else the Escape key.
    auto* barrier = f.find(u"sideSheetBarrier"_s);
    auto* back = test::WindowFixture::find(page, u"backButton"_s);
    if (barrier && test::WindowFixture::pressable(barrier)) {
      test::WindowFixture::press(barrier);
    } else if (back && test::WindowFixture::pressable(back)) {
      test::WindowFixture::press(back);
    } else {
      page->forceActiveFocus();
      QTest::keyClick(f.window(), Qt::Key_Escape);
    }
    ASSERT_TRUE(f.waitFor([&] { return f.find(u"customerServicePage"_s) == nullptr; }, 10000));
  }
};

const Chat kChats[] = {
    {"crisp", " site-42 "},
    {"chatwoot", "chatwoot://{origin}/inbox-7"},
    {"salesmartly", "salesmartly://{origin}/_chat/salesmartly/chat"},
};

}  // namespace

TEST_P(ChatWindow, TheChatLearnsTheUserKeepsTheVisitAndForgetsItAtSignOut) {
  test::WindowFixture f(u"v2board"_s);
  configure(f, value(f));
  ASSERT_TRUE(f.start());
  f.signIn();
  // The account page opens the chat with the records it shows.
  ASSERT_TRUE(f.waitFor([&] { return f.root().container().read(panel::userInfoProvider).has_value(); }));
  const std::string chat = GetParam().name;
  openChat(f);

  // Who the user is, in each chat's own way.
  if (chat == "crisp") {
    EXPECT_TRUE(waitForRecord(f, "crisp", [](const Json& r) {
      return r.contains("command") && r["command"] == Json::array({"set", "user:email", {"demo@qor.test"}});
    }));
    EXPECT_TRUE(waitForRecord(f, "crisp", [](const Json& r) {
      return r.contains("command") && r["command"][1] == "session:data" &&
             r["command"].dump().find("app_version") != std::string::npos;
    }));
    EXPECT_TRUE(waitForRecord(f, "crisp", [](const Json& r) { return r.value("site", "") == "site-42"; }));
    // The session facts arrive in their own order, as the page reads them.
    Json entries;
    for (const auto& r : records(f, "crisp"))
      if (r.contains("command") && r["command"][1] == "session:data") entries = r["command"][2][0];
    std::vector<std::string> keys;
    for (const auto& pair : entries) keys.push_back(pair[0].get<std::string>());
    std::vector<std::string> expected{"platform",     "app_version",       "plan_name",
                                      "plan_id",      "expired_at",        "transfer_enable",
                                      "used_traffic", "remaining_traffic", "usage_percentage"};
    if (keys.size() == expected.size() + 1) expected.push_back("reset_day");
    EXPECT_EQ(keys, expected);
  } else if (chat == "chatwoot") {
    EXPECT_TRUE(waitForRecord(f, "chatwoot", [](const Json& r) {
      return r.contains("event") && r["event"]["event"] == "set-user" && r["event"]["identifier"] == "demo@qor.test";
    }));
    EXPECT_TRUE(waitForRecord(f, "chatwoot", [](const Json& r) {
      return r.contains("event") && r["event"]["event"] == "set-locale" && r["event"]["locale"] == "en";
    }));
    // The attributes in their own order: each key after those before it.
    EXPECT_TRUE(waitForRecord(f, "chatwoot", [](const Json& r) {
      return r.contains("event") && r["event"]["event"] == "set-custom-attributes";
    }));
    const std::vector<std::string> order{"platform",   "balance",         "commission_balance", "plan_name",
                                         "expired_at", "transfer_enable", "used_traffic"};
    for (const auto& r : records(f, "chatwoot")) {
      if (!r.contains("event") || r["event"]["event"] != "set-custom-attributes") continue;
      std::vector<std::string> keys;
      for (const auto& [k, v] : r["event"]["customAttributes"].items()) keys.push_back(k);
      std::vector<std::string> inOrder;
      for (const auto& k : order)
        if (std::find(keys.begin(), keys.end(), k) != keys.end()) inOrder.push_back(k);
      EXPECT_EQ(keys, inOrder);
      EXPECT_EQ(keys.front(), "platform");
      EXPECT_NE(std::find(keys.begin(), keys.end(), "plan_name"), keys.end());
    }
  } else {
    EXPECT_TRUE(waitForRecord(f, "salesmartly", [](const Json& r) { return r.value("restored", true) == false; }));
  }
  EXPECT_TRUE(waitForRecord(f, chat.c_str(), [](const Json& r) { return r.value("camera", "") == "refused"; }));
  EXPECT_EQ(f.find(u"chatError"_s), nullptr);
  // A link to another application's scheme is not followed.
  auto* view = f.find(u"kitWebView"_s);
  ASSERT_NE(view, nullptr);
  const QUrl shown = view->property("url").toUrl();
  QMetaObject::invokeMethod(view, "runJavaScript", Q_ARG(QString, u"document.getElementById('customScheme').click()"_s),
                            Q_ARG(QJSValue, QJSValue()));
  f.waitFor([] { return false; }, 1000);
  EXPECT_EQ(view->property("url").toUrl(), shown);
  EXPECT_EQ(shown.scheme(), u"http"_s);

  // Let the page keep its state, then come back: the same conversation goes on.
  f.waitFor([] { return false; }, 1500);
  closeChat(f);
  // The web views' own storage goes: what comes back is what the application kept.
  f.waitFor([] { return web::clearWebData(); }, 5000);
  f.panel().control("DELETE", u"/_control/requests"_s);
  openChat(f);
  if (chat == "chatwoot") {
    EXPECT_TRUE(waitForRecord(f, "chatwoot", [](const Json& r) {
      return r.contains("conversation") && r["conversation"] != "" && r["conversation"] == r["token"];
    }));
  } else {
    EXPECT_TRUE(waitForRecord(f, chat.c_str(), [](const Json& r) { return r.value("restored", false) == true; }));
  }
  closeChat(f);

  // A sign-out forgets the visit.
  runTask(panel::clearLocalPanelSession());
  for (const QString& key : runTask(Preferences::instance().getKeys()))
    for (const QString& prefix : support::ChatSession::stateKeyPrefixes())
      EXPECT_FALSE(key.startsWith(prefix)) << key.toStdString();
  f.panel().control("DELETE", u"/_control/requests"_s);
  openChat(f);
  if (chat == "chatwoot") {
    EXPECT_TRUE(waitForRecord(f, "chatwoot", [](const Json& r) { return r.contains("token"); }));
    for (const auto& r : records(f, "chatwoot")) {
      if (r.contains("conversation")) {
        EXPECT_EQ(r["conversation"], "");
      }
    }
  } else {
    EXPECT_TRUE(waitForRecord(f, chat.c_str(), [](const Json& r) { return r.contains("restored"); }));
    for (const auto& r : records(f, chat.c_str())) {
      if (r.contains("restored")) {
        EXPECT_FALSE(r["restored"].get<bool>());
      }
    }
  }
  f.stop();
}

INSTANTIATE_TEST_SUITE_P(Chats, ChatWindow, ::testing::ValuesIn(kChats),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {
// The most memory the process has held so far, in KiB.
qint64 peakMemoryKiB() {
  QFile status(u"/proc/self/status"_s);
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
  return -1;
}

using ChatUpload = ChatWindow;
using ChatForgery = ChatWindow;
}  // namespace

// The chat's upload field goes through the application's picker: it offers the chat's
// types, refuses a file over the cap with a message without reading it, and puts a
// small picture into the field.
TEST_P(ChatUpload, AFileOverTheCapIsRefusedWithAMessageAndNeverRead) {
  test::WindowFixture f(u"v2board"_s);
  startSignedIn(f);
  const std::string chat = GetParam().name;
  openChat(f);
  ASSERT_TRUE(waitForRecord(f, chat.c_str(), [](const Json& r) { return r.value("camera", "") != ""; }));
  // The field is taken over a moment after the chat has set up.
  f.waitFor([] { return false; }, 2500);
  auto* view = f.find(u"kitWebView"_s);
  ASSERT_NE(view, nullptr);
  auto clickUpload = [&] {
    QMetaObject::invokeMethod(view, "runJavaScript", Q_ARG(QString, u"document.getElementById('upload').click()"_s),
                              Q_ARG(QJSValue, QJSValue()));
  };

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  {
    // 200 MB that take no disk: a hole.
    QFile big(dir.filePath(u"holiday.png"_s));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(200LL * 1024 * 1024));
  }
  const qint64 before = peakMemoryKiB();
  f.openPath = dir.filePath(u"holiday.png"_s);
  clickUpload();
  const QString refusal = l10n().uploadTooLarge(int(support::kMaxUploadBytes / (1024 * 1024)));
  EXPECT_TRUE(f.waitFor([&] {
    auto* text = f.find(u"noticeText"_s);
    return text && text->property("text").toString() == refusal;
  })) << "no message about the size";
  EXPECT_EQ(f.offeredExtensions, support::uploadExtensions());
  f.waitFor([] { return false; }, 1000);
  EXPECT_LT(peakMemoryKiB() - before, 64 * 1024) << "the large file was read";
  for (const auto& r : records(f, chat.c_str())) EXPECT_FALSE(r.contains("upload")) << r.dump();

  // A small picture reaches the field whole, with its type. The page ignores a second
  // click within half a second of a choice.
  f.waitFor([] { return false; }, 600);
  {
    QFile small(dir.filePath(u"small.png"_s));
    ASSERT_TRUE(small.open(QIODevice::WriteOnly));
    small.write(QByteArray(1000, 'p'));
  }
  f.openPath = dir.filePath(u"small.png"_s);
  clickUpload();
  EXPECT_TRUE(waitForRecord(f, chat.c_str(), [](const Json& r) {
    return r.contains("upload") && r["upload"]["name"] == "small.png" && r["upload"]["size"] == 1000 &&
           r["upload"]["type"] == "image/png";
  })) << "the picture did not reach the chat's field";
  f.stop();
}

INSTANTIATE_TEST_SUITE_P(Chats, ChatUpload, ::testing::Values(kChats[0], kChats[2]),
                         [](const auto& info) { return std::string(info.param.name); });

// A frame of another origin inside the inbox chat posts its own "loaded" event with a
// conversation token again and again: the chat keeps the widget's own token.
TEST_P(ChatForgery, AnotherFramesLoadedEventPlantsNoConversation) {
  test::WindowFixture f(u"v2board"_s);
  startSignedIn(f);
  openChat(f);
  ASSERT_TRUE(waitForRecord(f, "chatwoot", [](const Json& r) { return r.value("forger", "") == "posting"; }))
      << "the frame of another origin did not load";
  std::string genuine;
  ASSERT_TRUE(waitForRecord(f, "chatwoot", [&](const Json& r) {
    if (!r.contains("token")) return false;
    genuine = r["token"].get<std::string>();
    return true;
  }));
  // The widget's own announcement, and its user script after it.
  EXPECT_TRUE(waitForRecord(f, "chatwoot",
                            [](const Json& r) { return r.contains("event") && r["event"]["event"] == "set-user"; }));
  const QString key = support::chatwootTokenKey(f.panel().origin(), u"forge-inbox"_s, u"demo@qor.test"_s);
  std::optional<QString> kept;
  EXPECT_TRUE(f.waitFor([&] {
    kept = runTask(SecurePreferences::instance().getString(key));
    return kept && !kept->isEmpty();
  }));
  // Long enough for the frame's posts to have come many times.
  f.waitFor([] { return false; }, 2000);
  kept = runTask(SecurePreferences::instance().getString(key));
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->toStdString(), genuine);
  f.stop();
}

INSTANTIATE_TEST_SUITE_P(Forged, ChatForgery, ::testing::Values(Chat{"chatwoot", "chatwoot://{origin}/forge-inbox"}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {
// A chat whose page lies on a port of 127.0.0.1 where nothing listens ({closed}).
struct Unreachable {
  const char* name;
  const char* value;
};
const Unreachable kUnreachable[] = {
    {"crisp", " site-42 "},
    {"salesmartly", "salesmartly://http://127.0.0.1:{closed}/chat"},
};
class ChatLoadError : public ::testing::TestWithParam<Unreachable> {};

// The texts shown under `item`, top to bottom.
QStringList textsUnder(QQuickItem* item) {
  QStringList out;
  if (!item || !item->isVisible()) return out;
  if (QByteArray(item->metaObject()->className()).contains("KitText")) out << item->property("text").toString();
  for (auto* c : item->childItems()) out << textsUnder(c);
  return out;
}
}  // namespace

// A chat page that cannot be reached shows the error view with the kind of the
// failure and the engine's description; the button counts the attempts, which come
// by themselves 2 and 4 s later, Retry starts the count again, and after the third
// failure no button is offered.
TEST_P(ChatLoadError, AnUnreachablePageShowsTheErrorViewWithItsKindAndCountedRetries) {
  test::WindowFixture f(u"v2board"_s);
  const QString closed = QString::number(test::freePort());
  Json doc = panel::testing::remoteDocument({f.panel().origin()});
  doc["crisp"] = toStd(QString::fromLatin1(GetParam().value).replace(u"{closed}"_s, closed));
  f.panel().putObject(u"config/qor.json"_s, doc);
  Json deployment = qor::deployment();
  deployment["chat"]["crispEmbedPage"] = toStd(u"http://127.0.0.1:%1/chat/embed/"_s.arg(closed));
  setDeploymentForTests(deployment);
  ASSERT_TRUE(f.start());
  f.signIn();
  auto* from = f.waitForItem(u"dashboardPage"_s);
  ASSERT_NE(from, nullptr);
  view::ViewContext::instance().actions()->openCustomerService(from, true);
  ASSERT_NE(f.waitForItem(u"customerServicePage"_s, 15000), nullptr);

  const QString prefix = u"加载错误 (ConnectionErrorDomain): "_s;
  const auto shownError = [&] {
    for (const QString& t : textsUnder(f.find(u"chatError"_s)))
      if (t.startsWith(prefix) && t.size() > prefix.size()) return true;
    return false;
  };
  const auto button = [&] {
    auto* retry = f.find(u"chatRetry"_s);
    return retry ? retry->property("text").toString() : QString();
  };
  ASSERT_TRUE(f.waitFor(shownError, 20000)) << textsUnder(f.find(u"chatError"_s)).join(u" | "_s).toStdString();
  EXPECT_EQ(button(), l10n().retryWithCount(2, 3));
  EXPECT_EQ(f.find(u"kitWebView"_s), nullptr) << "the failed view stays in place of the error";
  ASSERT_TRUE(f.waitFor([&] { return button() == l10n().retryWithCount(3, 3); }, 20000)) << "no second attempt";
  EXPECT_TRUE(shownError());

  ASSERT_TRUE(test::WindowFixture::press(f.find(u"chatRetry"_s)));
  ASSERT_TRUE(f.waitFor([&] { return button() == l10n().retryWithCount(2, 3); }, 20000)) << "Retry kept the count";
  ASSERT_TRUE(f.waitFor([&] { return shownError() && f.find(u"chatRetry"_s) == nullptr; }, 30000))
      << "the third failure still offers " << button().toStdString();
  f.stop();
}

INSTANTIATE_TEST_SUITE_P(Unreachable, ChatLoadError, ::testing::ValuesIn(kUnreachable),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ChatToolbar, TheSignInToolbarOffersTheChatOnlyWhenOneIsConfigured) {
  for (const bool configured : {false, true}) {
    test::WindowFixture f(u"v2board"_s);
    Json doc = panel::testing::remoteDocument({f.panel().origin()});
    doc["crisp"] = configured ? "chatwoot://127.0.0.1:1/inbox" : "";
    f.panel().putObject(u"config/qor.json"_s, doc);
    ASSERT_TRUE(f.start());
    ASSERT_TRUE(f.waitForRoute(u"/login"_s));
    if (configured) {
      auto* button = f.waitForControl(u"customerServiceButton"_s);
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(test::WindowFixture::accessibleName(button), l10n().onlineCustomerService());
    } else {
      f.waitFor([] { return false; }, 1000);
      EXPECT_EQ(f.find(u"customerServiceButton"_s), nullptr);
    }
    f.stop();
  }
}

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  web::prepareWebViews();
  QGuiApplication app(argc, argv);
  return RUN_ALL_TESTS();
}

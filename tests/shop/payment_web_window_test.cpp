// The in-app payment page through the application's real window, against the test
// panel's stand-in payment site: Pay closes the page as paid and the panel has the
// order paid; the leave dialog's answers; Back through the site's own pages; a load
// error and Retry; and what the site may not do: use the camera, open another
// application's scheme, open a window outside the view, reach the application's
// bridge. Each test in a process of its own (the web engine).

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QJSValue>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

#include "shop/checkout.h"
#include "support/window_fixture.h"
#include "view/view_context.h"
#include "web/web_host.h"

Q_IMPORT_QML_PLUGIN(Qor_AppPlugin)

using namespace Qt::Literals::StringLiterals;

namespace qor::test {
namespace {

// Opens the page and keeps its answer; a free function, so that nothing the
// coroutine holds lives in a temporary.
QCoro::Task<> openAndKeep(QObject* from, QUrl url, std::optional<bool>* answer) {
  const bool paid = co_await shop::openPaymentWebView(from, std::move(url));
  *answer = paid;
}

// Records what would be handed to the system for a scheme.
class SchemeRecorder : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public slots:
  void handle(const QUrl& url) { urls.push_back(url); }
};

class PaymentWebWindow : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    app = std::make_unique<WindowFixture>(QString::fromLatin1(GetParam()));
    ASSERT_TRUE(app->start());
    app->window()->resize(1000, 700);
    app->signIn();
    view::ViewContext::instance().links()->record();
    const Json made =
        app->panel().control("POST", u"/_control/pay/order"_s, R"({"email": "demo@qor.test", "amount": 2500})");
    ASSERT_TRUE(made.value("ok", false)) << made.dump();
    tradeNo = QString::fromStdString(made["trade_no"].get<std::string>());
  }
  void TearDown() override {
    // A page still open is given up, so that its opener's wait ends.
    if (page && !answer && pageOpen()) {
      // Back through the site's pages first.
      for (int i = 0; i < 4 && !app->find(u"paymentLeaveDialog"_s); ++i) {
        pressBack();
        app->waitFor([&] { return app->find(u"paymentLeaveDialog"_s) != nullptr; }, 2000);
      }
      if (QQuickItem* giveUp = app->waitForControl(u"cancelPaymentButton"_s, 2000)) WindowFixture::press(giveUp);
      waitClosed();
    }
    task.reset();
    app.reset();
  }

  QString payUrl(const QString& variant = {}) const {
    return app->panel().origin() + u"/pay/"_s + tradeNo + (variant.isEmpty() ? QString() : u"/"_s + variant);
  }
  // Pushes the page from a page of the home shell, as the paying pages do.
  void open(const QString& url) {
    answer.reset();
    QQuickItem* from = app->waitForItem(u"dashboardPage"_s, 20000);
    ASSERT_NE(from, nullptr);
    task.emplace(openAndKeep(from, QUrl(url), &answer));
    page = app->waitForItem(u"paymentWebViewPage"_s, 15000);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(app->waitFor([&] { return web() != nullptr && view() != nullptr; }, 20000)) << "no web view";
  }
  QObject* web() const { return page ? page->property("web").value<QObject*>() : nullptr; }
  web::WebHost* host() const {
    return web() ? qobject_cast<web::WebHost*>(web()->property("host").value<QObject*>()) : nullptr;
  }
  QObject* view() const { return web() ? web()->property("view").value<QObject*>() : nullptr; }
  QString shown() const { return web() ? web()->property("currentUrl").toUrl().toString() : QString(); }
  QString title() const { return view() ? view()->property("title").toString() : QString(); }
  // The view shows the address with its document loaded (the view names an address
  // before its load starts; the stand-in site's titles say which document is in).
  bool waitShown(const QString& url, int ms = 20000) {
    const QString document = url.endsWith(u"/details"_s) ? u"Details "_s + tradeNo : u"Payment "_s + tradeNo;
    return app->waitFor(
        [&] {
          return shown() == url && !web()->property("loading").toBool() &&
                 view()->property("loadProgress").toInt() == 100 && title() == document;
        },
        ms);
  }
  void runScript(const QString& source) {
    QMetaObject::invokeMethod(view(), "runJavaScript", Q_ARG(QString, source), Q_ARG(QJSValue, QJSValue()));
  }
  // A click of the user's on an element of the site (a script's click is no user
  // gesture, and the browser skips the history entries such clicks make).
  bool clickInPage(const QString& id) {
    const QString before = title();
    runScript(
        u"(function () { var r = document.getElementById('%1').getBoundingClientRect();"
        " document.title = 'at:' + Math.round(r.x + r.width / 2) + ',' + Math.round(r.y + r.height / 2); })()"_s.arg(
            id));
    if (!app->waitFor([&] { return title().startsWith(u"at:"_s); }, 5000)) return false;
    const QStringList xy = title().mid(3).split(u',');
    runScript(u"document.title = '%1'"_s.arg(before));
    if (!app->waitFor([&] { return title() == before; }, 5000)) return false;
    auto* item = qobject_cast<QQuickItem*>(view());
    if (!item || xy.size() != 2) return false;
    const QPointF at = item->mapToScene(QPointF(xy[0].toDouble(), xy[1].toDouble()));
    QTest::mouseMove(app->window(), at.toPoint());
    QTest::mouseClick(app->window(), Qt::LeftButton, {}, at.toPoint());
    return true;
  }
  bool pageOpen() const { return app->find(u"paymentWebViewPage"_s) != nullptr; }
  bool waitClosed() {
    return app->waitFor([&] { return answer.has_value() && !pageOpen(); }, 15000);
  }
  // Back as the app bar's arrow does it, through its accessibility action.
  void pressBack() {
    QQuickItem* back = WindowFixture::find(page, u"backButton"_s);
    ASSERT_TRUE(back && WindowFixture::pressable(back)) << "no back arrow";
    WindowFixture::press(back);
  }
  QQuickItem* waitDialog() { return app->waitForItem(u"paymentLeaveDialog"_s, 5000); }
  void leaveWith(const QString& button) {
    pressBack();
    ASSERT_NE(waitDialog(), nullptr);
    QQuickItem* b = app->waitForControl(button, 5000);
    ASSERT_NE(b, nullptr) << button.toStdString();
    WindowFixture::press(b);
    ASSERT_TRUE(app->waitFor([&] { return app->find(u"paymentLeaveDialog"_s) == nullptr; }, 5000));
  }
  int orderStatus() {
    const Json state = app->panel().control("GET", u"/_control/shop/state"_s);
    for (const auto& o : state["orders"])
      if (o["trade_no"] == tradeNo.toStdString()) return o["status"].get<int>();
    return -1;
  }

  std::unique_ptr<WindowFixture> app;
  QString tradeNo;
  QQuickItem* page = nullptr;
  std::optional<bool> answer;
  std::optional<QCoro::Task<>> task;
};

}  // namespace

TEST_P(PaymentWebWindow, PayOnTheSiteClosesThePageAsPaidAndThePanelHasTheOrderPaid) {
  open(payUrl());
  ASSERT_TRUE(waitShown(payUrl())) << title().toStdString();
  EXPECT_EQ(WindowFixture::accessibleName(page), u"Order payment"_s);
  EXPECT_EQ(orderStatus(), 0);
  // The site has no way to the application: a message in the bridge's form, from the
  // very origin the view was opened for, reaches nothing.
  QSignalSpy heard(web(), SIGNAL(messageReceived(QVariant)));
  ASSERT_TRUE(heard.isValid());
  runScript(u"window.postMessage({channel: 'qor', message: {pay: true}}, location.origin)"_s);
  app->waitFor([] { return false; }, 1000);
  EXPECT_EQ(heard.count(), 0);

  runScript(u"document.querySelector('button[aria-label=\"Pay\"]').click()"_s);
  ASSERT_TRUE(waitClosed()) << shown().toStdString();
  EXPECT_EQ(answer, std::optional<bool>(true));
  EXPECT_EQ(orderStatus(), 3);
  EXPECT_TRUE(view::ViewContext::instance().links()->opened().isEmpty());
}

TEST_P(PaymentWebWindow, TheLeaveDialogStaysGivesUpOrTakesThePaymentAsCompleted) {
  open(payUrl());
  ASSERT_TRUE(waitShown(payUrl()));
  // "Continue payment" and a tap outside keep the page.
  leaveWith(u"continuePaymentButton"_s);
  pressBack();
  ASSERT_NE(waitDialog(), nullptr);
  QQuickItem* barrier = app->waitForControl(u"dialogBarrier"_s, 5000);
  ASSERT_NE(barrier, nullptr);
  WindowFixture::press(barrier);
  ASSERT_TRUE(app->waitFor([&] { return app->find(u"paymentLeaveDialog"_s) == nullptr; }, 5000));
  app->waitFor([] { return false; }, 300);
  EXPECT_TRUE(pageOpen());
  EXPECT_FALSE(answer.has_value());

  // "Give up payment" closes it unpaid.
  leaveWith(u"cancelPaymentButton"_s);
  ASSERT_TRUE(waitClosed());
  EXPECT_EQ(answer, std::optional<bool>(false));

  // "Payment completed" closes it as paid; the order's state is the panel's to say.
  open(payUrl());
  ASSERT_TRUE(waitShown(payUrl()));
  leaveWith(u"paymentCompletedButton"_s);
  ASSERT_TRUE(waitClosed());
  EXPECT_EQ(answer, std::optional<bool>(true));
  EXPECT_EQ(orderStatus(), 0);
}

TEST_P(PaymentWebWindow, BackGoesBackThroughTheSitesPagesBeforeAsking) {
  open(payUrl());
  ASSERT_TRUE(waitShown(payUrl()));
  // The page's input may not be wired yet right after its first paint: a user clicks again.
  bool followed = false;
  for (int attempt = 0; attempt < 3 && !followed; ++attempt) {
    ASSERT_TRUE(clickInPage(u"details"_s));
    followed = waitShown(payUrl(u"details"_s), 4000);
  }
  ASSERT_TRUE(followed) << shown().toStdString();
  ASSERT_TRUE(app->waitFor([&] { return web()->property("canGoBack").toBool(); }));
  pressBack();
  ASSERT_TRUE(waitShown(payUrl()));
  EXPECT_EQ(app->find(u"paymentLeaveDialog"_s), nullptr);
  EXPECT_TRUE(pageOpen());
  // Nothing left to go back to: Back asks.
  ASSERT_TRUE(app->waitFor([&] { return !web()->property("canGoBack").toBool(); }));
  leaveWith(u"cancelPaymentButton"_s);
  ASSERT_TRUE(waitClosed());
  EXPECT_EQ(answer, std::optional<bool>(false));
}

TEST_P(PaymentWebWindow, ALoadErrorShowsItsKindAndRetryLoadsAgain) {
  open(payUrl(u"unreachable"_s));
  ASSERT_TRUE(app->waitFor([&] { return web()->property("failed").toBool(); }, 20000));
  QQuickItem* text = app->waitForItem(u"webErrorText"_s);
  ASSERT_NE(text, nullptr);
  const QString shownError = text->property("text").toString();
  EXPECT_TRUE(shownError.startsWith(u"ConnectionErrorDomain: "_s)) << shownError.toStdString();
  EXPECT_GT(shownError.size(), QString(u"ConnectionErrorDomain: "_s).size());
  EXPECT_FALSE(view()->property("visible").toBool());
  // The page does not close on an error.
  EXPECT_TRUE(pageOpen());

  bool loadingAgain = false;
  web::WebHost* h = host();
  ASSERT_NE(h, nullptr);
  QObject::connect(h, &web::WebHost::stateChanged, h,
                   [&] { loadingAgain = loadingAgain || (h->loading() && !h->failed()); });
  QQuickItem* retry = app->waitForControl(u"Retry"_s);
  ASSERT_NE(retry, nullptr);
  ASSERT_TRUE(WindowFixture::press(retry));
  ASSERT_TRUE(app->waitFor([&] { return loadingAgain; }, 10000));
  // The address still cannot be reached: the error comes back.
  ASSERT_TRUE(app->waitFor([&] { return web()->property("failed").toBool(); }, 20000));
  EXPECT_TRUE(pageOpen());
}

TEST_P(PaymentWebWindow, TheSiteIsRefusedTheCamera) {
  open(payUrl(u"camera"_s));
  ASSERT_TRUE(app->waitFor([&] { return title().startsWith(u"camera:"_s); }, 20000)) << title().toStdString();
  EXPECT_EQ(title(), u"camera:refused"_s);
}

TEST_P(PaymentWebWindow, AnotherApplicationsSchemeIsNotFollowed) {
  SchemeRecorder system;
  QDesktopServices::setUrlHandler(u"alipays"_s, &system, "handle");
  open(payUrl(u"app-link"_s));
  ASSERT_TRUE(app->waitFor([&] { return title() == u"app-link:tried"_s; }, 20000)) << title().toStdString();
  app->waitFor([] { return false; }, 500);
  EXPECT_EQ(shown(), payUrl(u"app-link"_s));
  EXPECT_FALSE(web()->property("failed").toBool());
  EXPECT_TRUE(pageOpen());
  EXPECT_TRUE(view::ViewContext::instance().links()->opened().isEmpty());
  EXPECT_TRUE(system.urls.isEmpty());
  QDesktopServices::unsetUrlHandler(u"alipays"_s);
}

TEST_P(PaymentWebWindow, ANewWindowOpensInTheView) {
  open(payUrl(u"new-window"_s));
  ASSERT_TRUE(waitShown(payUrl(u"details"_s))) << shown().toStdString();
  EXPECT_TRUE(pageOpen());
  EXPECT_TRUE(view::ViewContext::instance().links()->opened().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Dialects, PaymentWebWindow, ::testing::Values("v2board", "ppanel"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace qor::test

#include "payment_web_window_test.moc"

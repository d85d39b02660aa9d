// The checkout runner over a recorded environment: every way from a checkout answer
// to "paid" or "not paid", with the requests made, the dialogs shown and the
// notices left.

#include <gtest/gtest.h>

#include "base/async.h"
#include "l10n/app_localizations.h"
#include "panel/api_service.h"
#include "shop/checkout_runner.h"
#include "support/async_test.h"

namespace qor::shop {
namespace {

// "refuses" says yes to the query and then fails to open, while "cannotOpen" says no to the query
// and "throws" fails during it. Only the first two values let the runner reach openExternal.
enum class Browser { opens, refuses, throws, cannotOpen };

// The upper half drives the environment and the lower half lists what must come of it. The
// defaults expect no request, dialog or notice, so a scenario names only what it wants to see and
// anything extra fails the comparison.
struct Scenario {
  const char* name;
  std::optional<panel::Checkout> given;  // the caller's answer; none: submitted
  panel::Checkout submitted;
  bool submitFails = false;
  Browser browser = Browser::opens;
  bool webPageSaysPaid = false;
  // In these scenarios 3 is a status the runner takes as paid and 0 one it does not.
  qint64 statusAfterWebPage = 0;
  CheckoutDialogOutcome dialog = CheckoutDialogOutcome::closed;
  bool cancelAnswers = true;
  bool cancelFails = false;
  // What should happen.
  bool paid = false;
  int submits = 0;
  QStringList opened;    // links handed to the browser
  QStringList webPages;  // links pushed as the in-app page
  QStringList dialogs;   // "qr:<payload>" or "confirm"
  QStringList notices;
  QStringList statusChecks;  // by the runner itself, not the dialog
  QStringList cancels;
};

// Fills the fields directly, so the reading of the type from JSON is bypassed; the scenarios about
// text types call fromJson instead.
panel::Checkout answer(qint64 type, const char* data) {
  panel::Checkout c;
  c.type = type;
  c.data = QString::fromUtf8(data);
  return c;
}

// GoogleTest builds a new fixture for each scenario, so the counters and lists start empty every
// time.
class Runner : public ::testing::TestWithParam<Scenario> {
 protected:
  void SetUp() override { AppLocalizations::load(u"en"); }

  // The functions hold this fixture and the scenario by reference, so both must outlive the run.
  // That holds because the test waits for the run to end before it returns.
  CheckoutRunnerEnv env(const Scenario& s) {
    CheckoutRunnerEnv e;
    // A coroutine lambda reaches its captures through the closure object, not through its own
    // frame, so the environment holding it must stay alive while a call is suspended.
    e.submitPayment = [this, &s](QString tradeNo, qint64 methodId) -> QCoro::Task<panel::Checkout> {
      ++submits;
      // EXPECT is needed here, because a failing ASSERT uses a plain return, which a coroutine may
      // not contain.
      EXPECT_EQ(tradeNo, QStringLiteral("T-9"));
      EXPECT_EQ(methodId, 4);
      if (s.submitFails) throw panel::PanelFailure(QStringLiteral("Not logged in, unable to submit payment"));
      co_return s.submitted;
    };
    e.checkOrderStatus = [this, &s](QString tradeNo) -> QCoro::Task<qint64> {
      statusChecks << tradeNo;
      co_return s.statusAfterWebPage;
    };
    e.cancelOrder = [this, &s](QString tradeNo) -> QCoro::Task<bool> {
      // Recorded before the possible failure, so a cancel request that throws still counts as one
      // made.
      cancels << tradeNo;
      if (s.cancelFails) throw panel::PanelFailure(QStringLiteral("offline"));
      co_return s.cancelAnswers;
    };
    e.canOpenExternal = [&s](const QUrl& url) {
      if (s.browser == Browser::throws) throw std::runtime_error("no opener");
      // An empty address cannot be opened even with Browser::opens, which is what sends the empty
      // link to the in-app page.
      return s.browser != Browser::cannotOpen && !url.isEmpty();
    };
    e.openExternal = [this, &s](const QUrl& url) {
      // The link is noted before the answer is given, so a browser that refuses still appears in
      // the list.
      opened << url.toString();
      return s.browser == Browser::opens;
    };
    e.openWebView = [this, &s](QObject*, QUrl url) -> QCoro::Task<bool> {
      webPages << url.toString();
      co_return s.webPageSaysPaid;
    };
    // Plays the user's choice. For a cancel it awaits the runner's callback before returning, so
    // the cancel request and its notice come before the runner sees the outcome.
    e.showDialog = [this, &s](QObject*, CheckoutDialogRequest r) -> QCoro::Task<CheckoutDialogOutcome> {
      dialogs << (r.isQrCode ? QStringLiteral("qr:") + r.qrCodeUrl.value_or(QStringLiteral("(none)"))
                             : QStringLiteral("confirm"));
      EXPECT_EQ(r.tradeNo, QStringLiteral("T-9"));
      // The dialog calls its cancel callback after a confirmed cancel.
      if (s.dialog == CheckoutDialogOutcome::cancelled) co_await r.onCancelOrder();
      co_return s.dialog;
    };
    e.notify = [this](const QString& t) { notices << t; };
    return e;
  }

  int submits = 0;
  QStringList opened, webPages, dialogs, notices, statusChecks, cancels;
};

// The lists are compared whole, so order, repeats and unexpected entries all count.
TEST_P(Runner, Road) {
  const Scenario& s = GetParam();
  // The runner is handed this object as the calling page, and it stays alive for the whole run.
  QObject page;
  const bool paid = test::runTask(PaymentCheckoutRunner::run(&page, QStringLiteral("T-9"), 4, s.given, env(s)));
  EXPECT_EQ(paid, s.paid);
  EXPECT_EQ(submits, s.submits);
  EXPECT_EQ(opened, s.opened);
  EXPECT_EQ(webPages, s.webPages);
  EXPECT_EQ(dialogs, s.dialogs);
  EXPECT_EQ(notices, s.notices);
  EXPECT_EQ(statusChecks, s.statusChecks);
  EXPECT_EQ(cancels, s.cancels);
}

const QString kLink = QStringLiteral("https://pay.example/pay/T-9");
const QString kRedirecting = QStringLiteral("Redirecting to payment page, please complete the payment in the browser");
const QString kInApp = QStringLiteral("Unable to open external browser, opening in built-in browser");

// The run must end at the marker, so every list stays empty and only the one submit is expected.
Scenario paidMarker(const char* name, qint64 type, const char* data) {
  Scenario s{name};
  s.submitted = answer(type, data);
  s.paid = true;
  s.submits = 1;
  return s;
}

// The result is passed apart from the outcome, so each call spells out both what the dialog
// answered and what the runner must return.
Scenario qrPayment(const char* name, CheckoutDialogOutcome outcome, bool paid) {
  Scenario s{name};
  s.submitted = answer(0, "weixin://wxpay/bizpayurl?pr=T-9");
  s.dialog = outcome;
  s.paid = paid;
  s.submits = 1;
  s.dialogs = {QStringLiteral("qr:weixin://wxpay/bizpayurl?pr=T-9")};
  return s;
}

// Sets only the answer and the one submit. Callers add the browser's behaviour and what follows
// from it, and the result stays unpaid unless they change it.
Scenario link(const char* name) {
  Scenario s{name};
  s.submitted = answer(1, "https://pay.example/pay/T-9");
  s.submits = 1;
  return s;
}

// GoogleTest asks for this list while it registers the tests, before any SetUp has loaded a
// language, so the expected notices are literal English and not looked up.
std::vector<Scenario> scenarios() {
  std::vector<Scenario> out;
  // The marker must be checked before the type: with type 0 looked at first, "true" would be shown
  // as a QR code.
  out.push_back(paidMarker("markerTrueWhateverTheType", 0, "true"));
  out.push_back(paidMarker("markerOne", 1, "1"));
  out.push_back(paidMarker("markerSuccess", 2, "success"));
  {
    // Markers are exact: an upper-case "TRUE" is a QR payload like any other.
    Scenario s = qrPayment("upperCaseMarkerIsAPayload", CheckoutDialogOutcome::closed, false);
    s.submitted = answer(0, "TRUE");
    s.dialogs = {QStringLiteral("qr:TRUE")};
    out.push_back(s);
  }
  out.push_back(qrPayment("qrPaidInTheDialog", CheckoutDialogOutcome::paid, true));
  out.push_back(qrPayment("qrDialogClosedUnpaid", CheckoutDialogOutcome::closed, false));
  {
    Scenario s = qrPayment("qrCancelledInTheDialog", CheckoutDialogOutcome::cancelled, false);
    s.cancels = {QStringLiteral("T-9")};
    s.notices = {QStringLiteral("Order canceled")};
    out.push_back(s);
  }
  {
    Scenario s = qrPayment("cancelRefusedByThePanel", CheckoutDialogOutcome::cancelled, false);
    // The panel answers but says no. This has a notice of its own, apart from the one for a
    // request that throws.
    s.cancelAnswers = false;
    s.cancels = {QStringLiteral("T-9")};
    s.notices = {QStringLiteral("Order cancel failed, please try again later")};
    out.push_back(s);
  }
  {
    Scenario s = qrPayment("cancelRequestFails", CheckoutDialogOutcome::cancelled, false);
    s.cancelFails = true;
    s.cancels = {QStringLiteral("T-9")};
    // The failure's own text follows the fixed part of the notice, here "offline".
    s.notices = {QStringLiteral("Failed to cancel order: offline")};
    out.push_back(s);
  }
  {
    // The caller's own answer: no checkout request.
    Scenario s = qrPayment("givenAnswerMakesNoRequest", CheckoutDialogOutcome::paid, true);
    s.given = answer(0, "weixin://given");
    s.submits = 0;
    s.dialogs = {QStringLiteral("qr:weixin://given")};
    out.push_back(s);
  }
  {
    Scenario s{"givenPaidMarker"};
    s.given = answer(1, "success");
    s.paid = true;
    out.push_back(s);
  }
  {
    // An opened browser gives no answer about the payment, so the confirm dialog decides. The list
    // of status checks stays empty, because the runner asks for itself only after the in-app page
    // reports paid.
    Scenario s = link("browserOpenedThenConfirmedPaid");
    s.dialog = CheckoutDialogOutcome::paid;
    s.paid = true;
    s.opened = {kLink};
    s.notices = {kRedirecting};
    s.dialogs = {QStringLiteral("confirm")};
    out.push_back(s);
  }
  {
    Scenario s = link("browserOpenedThenCancelled");
    s.dialog = CheckoutDialogOutcome::cancelled;
    s.opened = {kLink};
    // The order counts: the redirect notice comes when the browser opens, the cancel notice after
    // the dialog.
    s.notices = {kRedirecting, QStringLiteral("Order canceled")};
    s.dialogs = {QStringLiteral("confirm")};
    s.cancels = {QStringLiteral("T-9")};
    out.push_back(s);
  }
  {
    // The page's "paid" is checked with the panel: paid only when it says so.
    Scenario s = link("inAppPageSaysPaidAndThePanelAgrees");
    s.browser = Browser::cannotOpen;
    s.webPageSaysPaid = true;
    // With the panel's agreement the run ends as paid without a dialog, so none is listed.
    s.statusAfterWebPage = 3;
    s.paid = true;
    s.webPages = {kLink};
    s.notices = {kInApp};
    s.statusChecks = {QStringLiteral("T-9")};
    out.push_back(s);
  }
  {
    Scenario s = link("inAppPageSaysPaidButThePanelWaits");
    s.browser = Browser::cannotOpen;
    s.webPageSaysPaid = true;
    // The panel has not seen the payment, so the page's word is not enough. The confirm dialog
    // follows, and closing it leaves the order unpaid.
    s.statusAfterWebPage = 0;
    s.dialog = CheckoutDialogOutcome::closed;
    s.webPages = {kLink};
    s.notices = {kInApp};
    s.statusChecks = {QStringLiteral("T-9")};
    s.dialogs = {QStringLiteral("confirm")};
    out.push_back(s);
  }
  {
    Scenario s = link("inAppPageLeftUnpaidGoesToTheDialog");
    // The page reports unpaid by default here, so the runner skips the status check and goes
    // straight to the dialog.
    s.browser = Browser::cannotOpen;
    s.dialog = CheckoutDialogOutcome::paid;
    s.paid = true;
    s.webPages = {kLink};
    s.notices = {kInApp};
    s.dialogs = {QStringLiteral("confirm")};
    out.push_back(s);
  }
  // Both failures end on the same road as a browser that cannot open.
  for (auto [name, browser] : {std::pair{"browserOpenFailsGoesInApp", Browser::refuses},
                               std::pair{"browserQueryThrowsGoesInApp", Browser::throws}}) {
    Scenario s = link(name);
    s.browser = browser;
    // Only a refusal gets as far as openExternal; a query that throws stops before the link is
    // handed over.
    if (browser == Browser::refuses) s.opened = {kLink};
    s.webPages = {kLink};
    s.notices = {kInApp};
    s.dialogs = {QStringLiteral("confirm")};
    out.push_back(s);
  }
  {
    // An empty link is not a parse error: the system cannot open it, the in-app page gets it.
    Scenario s{"emptyLinkGoesInApp"};
    s.submitted = answer(1, "");
    s.submits = 1;
    // QString compares null and empty as equal, so this matches whichever of the two the address
    // turns into.
    s.webPages = {QString()};
    s.notices = {kInApp};
    s.dialogs = {QStringLiteral("confirm")};
    out.push_back(s);
  }
  // Refusal is final: no browser, no in-app page and no dialog, only the notice with the link as
  // it was received.
  for (const char* bad :
       {"file:///etc/passwd", "alipays://platformapi/startapp", "javascript:alert(1)", "http://exa mple.com/%zz"}) {
    // Anything but a web address is refused before the system sees it.
    Scenario s{bad};
    s.submitted = answer(1, bad);
    s.submits = 1;
    s.notices = {QStringLiteral("Failed to open payment page: ") + QString::fromUtf8(bad)};
    out.push_back(s);
  }
  {
    // Text types: "0" is QR, "2" a link.
    Scenario s = link("typeTwoIsALink");
    // Goes through fromJson, where "2" is read as the number 2, and the runner must then treat 2
    // as a link just like 1.
    s.submitted = panel::Checkout::fromJson(Json{{"type", "2"}, {"data", toStd(kLink)}});
    s.opened = {kLink};
    s.notices = {kRedirecting};
    s.dialogs = {QStringLiteral("confirm")};
    out.push_back(s);
  }
  {
    Scenario s = qrPayment("textZeroIsQr", CheckoutDialogOutcome::closed, false);
    s.submitted = panel::Checkout::fromJson(Json{{"type", "0"}, {"data", "weixin://wxpay/bizpayurl?pr=T-9"}});
    out.push_back(s);
  }
  {
    Scenario s{"submitFailsWithTheCleanedText"};
    s.submitFails = true;
    s.submits = 1;
    s.notices = {QStringLiteral("Payment failed: Not logged in, unable to submit payment")};
    out.push_back(s);
  }
  return out;
}

std::string nameOf(const char* n) {
  std::string out;
  for (const char* c = n; *c; ++c) out += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return out;
}

// The index is added because two different names could become equal once cleaned.
INSTANTIATE_TEST_SUITE_P(Roads, Runner, ::testing::ValuesIn(scenarios()),
                         [](const auto& info) { return nameOf(info.param.name) + "_" + std::to_string(info.index); });

// The calling page closes while the runner waits: false, and nothing more is shown.
TEST(RunnerPageGone, DuringTheCheckoutRequest) {
  AppLocalizations::load(u"en");
  auto page = std::make_unique<QObject>();
  // Copies share one result: the lambda awaits its copy and the test settles this one, which
  // decides exactly when the request ends.
  async::Shared<panel::Checkout> submitted;
  QStringList notices;
  int dialogs = 0;
  CheckoutRunnerEnv e;
  e.submitPayment = [submitted](QString, qint64) -> QCoro::Task<panel::Checkout> { co_return co_await submitted; };
  e.notify = [&notices](const QString& t) { notices << t; };
  e.showDialog = [&dialogs](QObject*, CheckoutDialogRequest) -> QCoro::Task<CheckoutDialogOutcome> {
    ++dialogs;
    co_return CheckoutDialogOutcome::paid;
  };
  // The run goes as far as the pending request and stops there. Sharing it lets the test look at
  // the result without awaiting it.
  auto run = async::share(PaymentCheckoutRunner::run(page.get(), QStringLiteral("T-9"), 4, std::nullopt, e));
  // The page must be gone before the request fails; otherwise the failure would rightly leave a
  // notice.
  page.reset();
  submitted.reject(std::make_exception_ptr(panel::PanelFailure(QStringLiteral("late"))));
  // Settling the request also finishes the run at once, without an event loop. The check guards
  // the dereference of peek below.
  ASSERT_TRUE(run.isSettled());
  EXPECT_FALSE(*run.peek());
  EXPECT_TRUE(notices.isEmpty());
  EXPECT_EQ(dialogs, 0);
}

TEST(RunnerPageGone, WhileTheInAppPageIsOpen) {
  AppLocalizations::load(u"en");
  auto page = std::make_unique<QObject>();
  async::Shared<bool> webPage;
  QStringList notices;
  int dialogs = 0, checks = 0;
  CheckoutRunnerEnv e;
  // A system that cannot open the link sends the run to the in-app page, where it waits on
  // webPage.
  e.canOpenExternal = [](const QUrl&) { return false; };
  e.openExternal = [](const QUrl&) { return false; };
  e.openWebView = [webPage](QObject*, QUrl) -> QCoro::Task<bool> { co_return co_await webPage; };
  e.checkOrderStatus = [&checks](QString) -> QCoro::Task<qint64> {
    ++checks;
    // Would count as paid, so a run that still asked the panel could not end as false unnoticed.
    co_return 3;
  };
  e.notify = [&notices](const QString& t) { notices << t; };
  e.showDialog = [&dialogs](QObject*, CheckoutDialogRequest) -> QCoro::Task<CheckoutDialogOutcome> {
    ++dialogs;
    co_return CheckoutDialogOutcome::paid;
  };
  auto run = async::share(
      PaymentCheckoutRunner::run(page.get(), QStringLiteral("T-9"), 4, answer(1, "https://pay.example/x"), e));
  // The notice about the built-in browser proves that the run got to the in-app page before the
  // calling page closes. The count must not grow after that.
  EXPECT_EQ(notices.size(), 1);
  page.reset();
  // Even "paid" from the page is dropped once the caller is gone: no status check, no dialog, and
  // the result is false.
  webPage.resolve(true);
  ASSERT_TRUE(run.isSettled());
  EXPECT_FALSE(*run.peek());
  EXPECT_EQ(notices.size(), 1);
  EXPECT_EQ(checks, 0);
  EXPECT_EQ(dialogs, 0);
}

}  // namespace
}  // namespace qor::shop

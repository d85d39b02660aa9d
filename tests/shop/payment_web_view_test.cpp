// The payment page's rules: which addresses mean success, the page closing once,
// what Back and the leave dialog's answers do, and the text of a failed load.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "shop/payment_web_view.h"

using namespace qor::shop;
using namespace Qt::Literals::StringLiterals;

namespace {

// The loading info the web view hands over, with the engine's enumeration names.
class FakeLoadingInfo {
  // A gadget exposes its properties to the meta-object system without being a QObject, so it can
  // travel by value inside a QVariant. The model cannot name this local type and has to read the
  // properties by name, so the names must match those of the real loading info.
  Q_GADGET
  Q_PROPERTY(QUrl url MEMBER url)
  Q_PROPERTY(Status status MEMBER status)
  Q_PROPERTY(Domain errorDomain MEMBER errorDomain)
  Q_PROPERTY(int errorCode MEMBER errorCode)
  Q_PROPERTY(QString errorString MEMBER errorString)
 public:
  enum Status { LoadStartedStatus, LoadStoppedStatus, LoadSucceededStatus, LoadFailedStatus };
  Q_ENUM(Status)
  enum Domain { NoErrorDomain, InternalErrorDomain, ConnectionErrorDomain, HttpStatusCodeDomain };
  // Registers the enumerator names with the meta-object. The error text begins with such a name,
  // for example ConnectionErrorDomain, so renaming an enumerator here changes what the tests get.
  Q_ENUM(Domain)
  QUrl url;
  Status status = LoadStartedStatus;
  Domain errorDomain = NoErrorDomain;
  int errorCode = 0;
  QString errorString;
};

// Builds one load report. The defaults mean no error, so reports of a start or a success need only
// the status and the address.
QVariant info(FakeLoadingInfo::Status status, const QString& url,
              FakeLoadingInfo::Domain domain = FakeLoadingInfo::NoErrorDomain, int code = 0, const QString& text = {}) {
  FakeLoadingInfo i;
  i.status = status;
  i.url = QUrl(url);
  i.errorDomain = domain;
  i.errorCode = code;
  i.errorString = text;
  return QVariant::fromValue(i);
}

struct SuccessCase {
  const char* url;
  bool success;
};

class SuccessUrl : public ::testing::TestWithParam<SuccessCase> {};

}  // namespace

// The address is printed when a check fails, because the generated test names carry only an index.
TEST_P(SuccessUrl, MatchesTheMarkersAnywhereIgnoringCase) {
  EXPECT_EQ(isPaymentSuccessUrl(QString::fromUtf8(GetParam().url)), GetParam().success) << GetParam().url;
}

// Markers are found as plain substrings, so success=10 passes because it contains success=1, while
// success=0 does not. The word alone is not enough: /success without /pay, /payment or /order
// before it fails, and so does /pay/succeeded.
INSTANTIATE_TEST_SUITE_P(
    Table, SuccessUrl,
    ::testing::Values(SuccessCase{"https://gw.example.com/return?out_trade_no=7&trade_status=TRADE_SUCCESS", true},
                      SuccessCase{"https://gw.example.com/cb?state=order_success=1&sign=ab", true},
                      SuccessCase{"https://gw.example.com/cb?success=10", true},
                      SuccessCase{"http://127.0.0.1:8080/PAY/SUCCESS?trade_no=2026", true},
                      SuccessCase{"https://shop.example/payment/success", true},
                      SuccessCase{"https://shop.example/order/success/42", true},
                      SuccessCase{"https://shop.example/back?Status=Success", true},
                      SuccessCase{"https://shop.example/back?resultCode=SUCCESS", true}, SuccessCase{"", false},
                      SuccessCase{"http://127.0.0.1:8080/pay/2026000000000001", false},
                      SuccessCase{"https://shop.example/back?success=0", false},
                      SuccessCase{"https://shop.example/back?status=failed&trade_status=WAIT_BUYER_PAY", false},
                      SuccessCase{"https://shop.example/pay/succeeded", false},
                      SuccessCase{"https://shop.example/success", false}));

// One payment is reported several times, by the navigation and by the load's stages. The signal
// must come only once, since each one would close a page, and successSeen remembers the payment
// for a later Back.
TEST(PaymentWebModel, ASuccessAddressClosesThePageOnceHoweverOftenItIsReported) {
  PaymentWebModel model;
  QSignalSpy succeeded(&model, &PaymentWebModel::succeeded);
  // An ordinary payment page comes first, to show that neither way of reporting an address counts
  // as success by itself.
  model.observe(QUrl(u"http://127.0.0.1:1/pay/2026000000000001"_s));
  model.handleLoading(info(FakeLoadingInfo::LoadSucceededStatus, u"http://127.0.0.1:1/pay/2026000000000001"_s));
  EXPECT_EQ(succeeded.count(), 0);
  EXPECT_FALSE(model.successSeen());

  const QString done = u"http://127.0.0.1:1/pay/success?trade_no=2026000000000001"_s;
  // The navigation request, the load's start and its end all name it.
  model.observe(QUrl(done));
  model.handleLoading(info(FakeLoadingInfo::LoadStartedStatus, done));
  model.handleLoading(info(FakeLoadingInfo::LoadSucceededStatus, done));
  EXPECT_EQ(succeeded.count(), 1);
  EXPECT_TRUE(model.successSeen());
  // From then on Back closes as paid, even with history to go back to.
  EXPECT_EQ(model.leaveStep(true), PaymentWebModel::ClosePaid);
}

// A payment already seen comes first, then history within the site, and only then the question.
// With both flags true the page closes as paid and does not step back.
TEST(PaymentWebModel, BackGoesBackInTheSiteThenAsks) {
  struct Case {
    bool successSeen;
    bool canGoBack;
    LeaveStep step;
  };
  for (const Case c : {Case{false, false, LeaveStep::ask}, Case{false, true, LeaveStep::goBack},
                       Case{true, false, LeaveStep::closePaid}, Case{true, true, LeaveStep::closePaid}}) {
    EXPECT_EQ(leaveStep(c.successSeen, c.canGoBack), c.step) << c.successSeen << c.canGoBack;
  }
  // The model gives the same decision as the free function, in its own enumeration. A new model
  // has seen no success, so only the history flag matters here.
  PaymentWebModel model;
  EXPECT_EQ(model.leaveStep(false), PaymentWebModel::Ask);
  EXPECT_EQ(model.leaveStep(true), PaymentWebModel::GoBack);
}

// Only the three known numbers have a meaning. An empty answer, a null, an unknown number like 42
// or a text all mean stay, so an unexpected value can never close the page.
TEST(PaymentWebModel, TheLeaveDialogsAnswers) {
  struct Case {
    QVariant answer;
    int outcome;
    bool successSeen;
  };
  const Case cases[] = {
      {QVariant(int(PaymentWebModel::Paid)), PaymentWebModel::CloseAsPaid, true},
      {QVariant(int(PaymentWebModel::Leave)), PaymentWebModel::CloseUnpaid, false},
      {QVariant(int(PaymentWebModel::Cancel)), PaymentWebModel::Stay, false},
      // A tap outside answers nothing.
      {QVariant(), PaymentWebModel::Stay, false},
      {QVariant::fromValue(nullptr), PaymentWebModel::Stay, false},
      {QVariant(42), PaymentWebModel::Stay, false},
      {QVariant(u"paid"_s), PaymentWebModel::Stay, false},
  };
  for (const auto& c : cases) {
    PaymentWebModel model;
    QSignalSpy succeeded(&model, &PaymentWebModel::succeeded);
    EXPECT_EQ(model.answerLeave(c.answer), c.outcome) << c.answer.toString().toStdString();
    // Choosing "paid" also sets successSeen, so a Back pressed afterwards would close as paid.
    EXPECT_EQ(model.successSeen(), c.successSeen) << c.answer.toString().toStdString();
    // The dialog's "paid" closes the page itself; it is not reported as an address.
    EXPECT_EQ(succeeded.count(), 0);
  }
  // The free function takes an optional, and an empty one stands for a dialog left without an
  // answer.
  EXPECT_EQ(leaveOutcome(std::nullopt), LeaveOutcome::stay);
}

// The kind is cut to what follows its last dot and the description is trimmed, then the two are
// joined by a colon. If either is empty, the other stands alone without the colon: "Kind." leaves
// nothing after the dot, so only "x" remains.
TEST(PaymentWebModel, ALoadErrorTextIsTheKindAndTheDescription) {
  struct Case {
    const char* kind;
    const char* description;
    const char* text;
  };
  for (const Case c :
       {Case{"ConnectionErrorDomain", "net::ERR_CONNECTION_REFUSED",
             "ConnectionErrorDomain: net::ERR_CONNECTION_REFUSED"},
        Case{"WebResourceErrorType.connect", "Connection refused", "connect: Connection refused"},
        Case{"a.b.hostLookup", " no such host ", "hostLookup: no such host"}, Case{"", "timed out", "timed out"},
        Case{"InternalErrorDomain", "", "InternalErrorDomain"}, Case{"Kind.", "x", "x"}}) {
    EXPECT_EQ(paymentLoadErrorText(QString::fromUtf8(c.kind), QString::fromUtf8(c.description)),
              QString::fromUtf8(c.text))
        << c.kind;
  }
}

// A failed status alone is not enough for an error text; the domain decides. Errors of the
// internal and HTTP status domains are passed over, while a connection error is shown.
TEST(PaymentWebModel, OnlyAFailedMainFrameLoadSetsTheErrorAndAStartClearsIt) {
  PaymentWebModel model;
  const QString page = u"http://127.0.0.1:1/pay/2026000000000001/unreachable"_s;
  // A replaced load and an HTTP error status (the server's page shows) are no failure.
  model.handleLoading(
      info(FakeLoadingInfo::LoadFailedStatus, page, FakeLoadingInfo::InternalErrorDomain, -3, u"aborted"_s));
  model.handleLoading(
      info(FakeLoadingInfo::LoadFailedStatus, page, FakeLoadingInfo::HttpStatusCodeDomain, 404, u"Not Found"_s));
  EXPECT_EQ(model.errorText(), QString());

  model.handleLoading(info(FakeLoadingInfo::LoadFailedStatus, page, FakeLoadingInfo::ConnectionErrorDomain, -102,
                           u"net::ERR_CONNECTION_REFUSED"_s));
  EXPECT_EQ(model.errorText(), u"ConnectionErrorDomain: net::ERR_CONNECTION_REFUSED"_s);
  // No description: the engine's code stands for it.
  model.handleLoading(info(FakeLoadingInfo::LoadFailedStatus, page, FakeLoadingInfo::ConnectionErrorDomain, -105));
  EXPECT_EQ(model.errorText(), u"ConnectionErrorDomain: -105"_s);
  // A new start removes the old error, so a retry does not run beneath the message of the load
  // before it.
  model.handleLoading(info(FakeLoadingInfo::LoadStartedStatus, page));
  EXPECT_EQ(model.errorText(), QString());
  // A failed load of a success address still counts as success.
  QSignalSpy succeeded(&model, &PaymentWebModel::succeeded);
  model.handleLoading(info(FakeLoadingInfo::LoadFailedStatus, u"http://127.0.0.1:1/x?success=1"_s,
                           FakeLoadingInfo::ConnectionErrorDomain, -102, u"refused"_s));
  // The address is judged whatever the load's result, because the gateway has already redirected
  // to its success address even if that page cannot be reached.
  EXPECT_EQ(succeeded.count(), 1);
  // The error can also be dropped directly, without waiting for a new load to start.
  model.clearError();
  EXPECT_EQ(model.errorText(), QString());
}

#include "payment_web_view_test.moc"

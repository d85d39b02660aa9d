// The handling fee a payment method adds, its label, the balance method, the methods
// a top-up may use, the method's icon address and the reading of a checkout answer.

#include <gtest/gtest.h>

#include "l10n/app_localizations.h"
#include "panel/api_service.h"
#include "panel/shop_adapters.h"
#include "shop/checkout.h"

namespace qor::shop {
namespace {

// A null pointer becomes nullopt while "" becomes a present but empty text, so the tables can tell
// an absent field from an empty one.
std::optional<QString> text(const char* t) { return t ? std::optional<QString>(QString::fromUtf8(t)) : std::nullopt; }

// Only the two fee texts vary between cases. The kind is "stripe" and the id is 7, so neither rule
// for the balance method applies.
PaymentMethod method(const char* percent, const char* fixed) {
  PaymentMethod m;
  m.id = 7;
  m.name = QStringLiteral("Card");
  m.payment = QStringLiteral("stripe");
  m.handlingFeePercent = text(percent);
  m.handlingFeeFixed = text(fixed);
  return m;
}

// Wraps the raw number in angle brackets, so a label shows that the fixed fee reached the
// formatter as cents: 30 gives "<30>".
QString cents(qint64 c) { return QStringLiteral("<%1>").arg(c); }

// The fee is signed and hasFee is stated apart from it, because the two can disagree: a fixed
// "-50" changes the amount by -50 and still counts as having no fee.
struct FeeCase {
  const char* name;
  const char* percent;  // nullptr: absent
  const char* fixed;
  qint64 amount;
  qint64 fee;
  bool hasFee;
  const char* labelParts;  // after "Handling amount:"
};

class CheckoutFees : public ::testing::TestWithParam<FeeCase> {
 protected:
  // The expected labels are literal English text, so the language must be loaded before a label is
  // formatted.
  void SetUp() override { AppLocalizations::load(u"en"); }
};

// Each row goes through the fee, the amount to pay, the fee flag and the label, so a change to one
// of them that leaves the others behind fails here.
TEST_P(CheckoutFees, FeeLabelAndPayAmount) {
  const FeeCase& c = GetParam();
  const PaymentMethod m = method(c.percent, c.fixed);
  EXPECT_EQ(calculateHandlingFeeCents(c.amount, m), c.fee);
  // With "2.5" and "30" on 1999 the percentage gives 50, the fixed part 30, and the amount to pay
  // is 1999 + 80 = 2079.
  EXPECT_EQ(calculatePayAmountWithHandlingFee(c.amount, &m), c.amount + c.fee);
  EXPECT_EQ(paymentMethodHasHandlingFee(m), c.hasFee);
  // The label follows the texts, not the computed fee: "-5" yields a fee of 0 and no fee flag, yet
  // the label reads "-5%".
  EXPECT_EQ(formatPaymentHandlingFeeLabel(m, cents),
            QStringLiteral("Handling amount:") + QString::fromUtf8(c.labelParts));
}

// The last argument turns each row's name into the test's name, so names must be unique and hold
// only letters, digits and underscores. For the half cent row, 1 × 50 ÷ 100 = 0.5, which becomes
// 1.
INSTANTIATE_TEST_SUITE_P(Cases, CheckoutFees,
                         ::testing::Values(
                             // 1999 × 2.5 = 4997.5, ÷ 100 = 49.975, rounded 50.
                             FeeCase{"percentRoundsToNearest", "2.5", nullptr, 1999, 50, true, "2.5%"},
                             FeeCase{"percentAndFixedAdd", "2.5", "30", 1999, 80, true, "2.5% + <30>"},
                             FeeCase{"zeroTextsHaveNoFee", "0", "0", 1999, 0, false, "Not available"},
                             FeeCase{"absentTextsHaveNoFee", nullptr, nullptr, 1999, 0, false, "Not available"},
                             FeeCase{"emptyTextsHaveNoFee", "", "", 1999, 0, false, "Not available"},
                             FeeCase{"percentAlone", "1.5", nullptr, 1000, 15, true, "1.5%"},
                             FeeCase{"fixedAloneOnAnyAmount", nullptr, "100", 1234, 100, true, "<100>"},
                             FeeCase{"fixedAloneOnNothing", nullptr, "100", 0, 100, true, "<100>"},
                             // The percentage text is shown as the panel wrote it, even when it counts 0.
                             FeeCase{"zeroPointZeroPercentWithFixed", "0.00", "100", 1000, 100, true, "0.00% + <100>"},
                             FeeCase{"unreadablePercentCountsZero", "abc", "50", 1000, 50, true, "abc% + <50>"},
                             // A negative fixed fee lowers the amount and carries no label.
                             FeeCase{"negativeFixedLowersTheAmount", nullptr, "-50", 1000, -50, false, "Not available"},
                             FeeCase{"halfCentRoundsAwayFromZero", "50", nullptr, 1, 1, true, "50%"},
                             FeeCase{"fractionalFixedAddsNothing", nullptr, "1.5", 1000, 0, false, "Not available"},
                             FeeCase{"negativePercentAddsNothing", "-5", nullptr, 1000, 0, false, "-5%"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A null method means none is chosen, and the amount must come back as it was.
TEST(CheckoutMethods, WithoutAMethodTheAmountIsUnchanged) {
  EXPECT_EQ(calculatePayAmountWithHandlingFee(1999, nullptr), 1999);
}

// Either rule is enough. The kind is compared without regard to case but neither trimmed nor
// matched by prefix, and the id -1 marks the balance whatever the kind says.
TEST(CheckoutMethods, BalanceIsFoundByKindInAnyCaseOrById) {
  struct Case {
    const char* payment;
    qint64 id;
    bool balance;
  };
  for (const Case c : {Case{"balance", 5, true}, Case{"BaLaNcE", 5, true}, Case{"alipay", -1, true},
                       Case{"alipay", 5, false}, Case{" balance", 5, false}, Case{"balance_pay", 5, false}}) {
    PaymentMethod m;
    m.payment = QString::fromUtf8(c.payment);
    m.id = c.id;
    EXPECT_EQ(paymentMethodIsBalance(m), c.balance) << c.payment << " " << c.id;
  }
}

TEST(CheckoutMethods, TopUpOffersEveryMethodButTheBalanceInOrder) {
  std::vector<PaymentMethod> all;
  // Deduction turns each literal into a const char*, so the four pairs share one type and can form
  // a list.
  for (auto [id, kind] :
       {std::pair{3, "alipay"}, std::pair{5, "Balance"}, std::pair{1, "stripe"}, std::pair{-1, "wallet"}}) {
    PaymentMethod m;
    m.id = id;
    m.payment = QString::fromUtf8(kind);
    all.push_back(m);
  }
  std::vector<qint64> ids;
  for (const auto& m : rechargeEligiblePaymentMethods(all)) ids.push_back(m.id);
  // "Balance" drops out by its kind and -1 by its id. The rest keep the order they came in, so 3
  // stays before 1.
  EXPECT_EQ(ids, (std::vector<qint64>{3, 1}));
}

// A relative icon is resolved on the host of the base, not below its path: "/api/v1" goes even
// when the icon has no leading slash, and an explicit port stays.
TEST(CheckoutMethods, IconAddressesResolveOnTheApiBase) {
  struct Case {
    const char* base;  // nullptr: none known
    const char* icon;
    const char* url;  // nullptr: none
  };
  const Case cases[] = {
      {"https://panel.example:8443/api/v1", "/img/pay.png", "https://panel.example:8443/img/pay.png"},
      {"https://panel.example/api/v1", "img/pay.png", "https://panel.example/img/pay.png"},
      {"http://127.0.0.1:9000", "/a.svg", "http://127.0.0.1:9000/a.svg"},
      // Used as given (the address form writes the scheme in lower case).
      {"https://panel.example", "HTTPS://cdn.example/x.png", "https://cdn.example/x.png"},
      {nullptr, "https://cdn.example/x.png", "https://cdn.example/x.png"},
      {nullptr, "/img/pay.png", nullptr},
      {"https://panel.example", "   ", nullptr},
      {"https://panel.example", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    // The base address lives in a shared instance. Without this reset, a row with no base would
    // resolve its icon on the address left by the row before.
    panel::ApiService::resetInstanceForTests();
    if (c.base) panel::ApiService::instance().updateBaseUrl(QString::fromUtf8(c.base));
    PaymentMethod m;
    m.icon = text(c.icon);
    const auto url = paymentMethodIconUrl(m);
    if (c.url) {
      // Must be an ASSERT, since the next line dereferences the optional.
      ASSERT_TRUE(url) << c.icon;
      EXPECT_EQ(url->toString(), QString::fromUtf8(c.url));
    } else {
      EXPECT_FALSE(url) << (c.icon ? c.icon : "(none)");
    }
  }
  // Leaves no base address behind for tests that run later in the same process.
  panel::ApiService::resetInstanceForTests();
}

// Neither case nor surrounding blanks are forgiven, so "TRUE" and "1 " are ordinary payloads.
TEST(CheckoutAnswer, PaidMarkersAreExact) {
  for (const char* paid : {"true", "1", "success"}) EXPECT_TRUE(isDirectSuccess(QString::fromUtf8(paid))) << paid;
  for (const char* other : {"TRUE", "Success", " true", "1 ", "", "0", "https://pay.example/1"})
    EXPECT_FALSE(isDirectSuccess(QString::fromUtf8(other))) << other;
}

// Type 0 is reached by the number 0 and the exact texts "0", "qr" and "qrcode". Type 2 is kept
// from 2 or "2", and the other values in the table read as 1, including null, a fraction and a
// missing key.
TEST(CheckoutAnswer, PaymentTypesFollowThePanelsSpellings) {
  struct Case {
    Json type;  // discarded: key absent
    qint64 read;
  };
  const Case cases[] = {
      {Json(0), 0},
      {Json(1), 1},
      {Json(2), 2},
      {Json("0"), 0},
      {Json("2"), 2},
      {Json("link"), 1},
      {Json("url"), 1},
      {Json("qrcode"), 0},
      {Json("qr"), 0},
      {Json("QR"), 1},
      {Json(" qr"), 1},
      {Json("stripe"), 1},
      {Json(""), 1},
      {Json(true), 1},
      {Json(1.5), 1},
      {Json(nullptr), 1},
      {Json(Json::value_t::discarded), 1},
  };
  for (const Case& c : cases) {
    Json answer = {{"data", "weixin://pay"}};
    // A discarded value is only the table's mark for "no key" and must not be stored; the null row
    // covers a key that is present with null.
    if (!c.type.is_discarded()) answer["type"] = c.type;
    const auto checkout = panel::Checkout::fromJson(answer);
    EXPECT_EQ(checkout.type, c.read) << answer.dump();
    // Type 0 alone means a QR payment, so 1 and 2 both take the link road.
    EXPECT_EQ(isQrPayment(checkout), c.read == 0) << answer.dump();
  }
}

}  // namespace
}  // namespace qor::shop

// Invitations and commissions without a window: the invite link of a
// code, the copy text, the statistics of a short list, the saved picture's name,
// the transfer amounts, the create and click guards on a virtual clock, the
// withdraw and transfer forms.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "base/async.h"
#include "base/clock.h"
#include "kit/qr/qr_code.h"
#include "l10n/app_localizations.h"
#include "panel/api_service.h"
#include "shop/invite_model.h"
#include "shop/invite_rules.h"
#include "support/async_test.h"

namespace qor::shop {
namespace {

using test::runTask;

// Reads the literal as UTF-8, which the Chinese texts below depend on.
QString u(const char* s) { return QString::fromUtf8(s); }

// --- Invite links ---------------------------------------------------------------------------

struct LinkCase {
  const char* what;
  bool hasConfig;
  bool ppanel;
  const char* inviteLink;
  // Three states matter: nullopt is no known base, "" is a base that is empty, and otherwise it is
  // an address. Both of the first two lead to the bare code when no invite link is configured.
  std::optional<const char*> base;
  const char* link;  // for code "AB12"
};

class InviteLinkTable : public ::testing::TestWithParam<LinkCase> {};

TEST_P(InviteLinkTable, BuildsTheLinkOfACode) {
  const LinkCase& c = GetParam();
  InviteLinkSource s{c.hasConfig, c.ppanel, u(c.inviteLink), std::nullopt};
  // Without a base in the row the field stays nullopt and is not turned into an empty text.
  if (c.base) s.apiBaseUrl = u(*c.base);
  EXPECT_EQ(inviteLinkFor(u("AB12"), s), u(c.link)) << c.what;
}

// A configured invite link wins over the base address. The code is appended directly when the link
// ends with "=", as "&code=" when it already has a query, and as "?code=" when it has none; on
// ppanel the parameter is "invite". Without such a link, the base keeps its scheme, host and any
// port that is not the scheme's default, and loses its path.
INSTANTIATE_TEST_SUITE_P(
    Variants, InviteLinkTable,
    ::testing::Values(LinkCase{"base with a path: the path goes", true, false, "", "https://panel.example.com/api/v1",
                               "https://panel.example.com/#/register?code=AB12"},
                      LinkCase{"ppanel: auth page, invite parameter", true, true, "", "https://panel.example.com/v1",
                               "https://panel.example.com/#/auth?invite=AB12"},
                      LinkCase{"explicit port kept", true, false, "", "http://127.0.0.1:8443/api/v1",
                               "http://127.0.0.1:8443/#/register?code=AB12"},
                      LinkCase{"default https port dropped", true, false, "", "https://panel.example.com:443/api",
                               "https://panel.example.com/#/register?code=AB12"},
                      LinkCase{"default http port dropped", true, false, "", "http://panel.example.com:80/api",
                               "http://panel.example.com/#/register?code=AB12"},
                      LinkCase{"link ending with =", true, false, "https://x.example/r?ref=", "https://p.example/api",
                               "https://x.example/r?ref=AB12"},
                      LinkCase{"link with code=", true, false, "https://x.example/?code=&a=1", std::nullopt,
                               "https://x.example/?code=&a=1AB12"},
                      LinkCase{"link with a query of its own", true, false, "https://x.example/join?src=app",
                               std::nullopt, "https://x.example/join?src=app&code=AB12"},
                      LinkCase{"link without a query", true, true, "https://x.example/join", std::nullopt,
                               "https://x.example/join?invite=AB12"},
                      LinkCase{"no configuration, no base: the bare code", false, false, "", std::nullopt, "AB12"},
                      LinkCase{"no configuration: register page even on ppanel", false, true, "",
                               "https://p.example/v1", "https://p.example/#/register?code=AB12"},
                      LinkCase{"empty base: the bare code", true, false, "", "", "AB12"},
                      LinkCase{"no host: the first pieces", true, false, "", "file:///srv/panel/api",
                               "file://#/register?code=AB12"}));

TEST(InviteCopy, CopiesTheBareCodeWithoutALinkBaseAndNothingWithoutAConfiguration) {
  // The base alone is enough for a link but not for the copy text, so the two functions differ for
  // the same source.
  const InviteLinkSource plain{true, false, QString(), u("https://panel.example.com/api/v1")};
  EXPECT_EQ(inviteCopyText(u("AB12"), plain), u("AB12"));
  // The QR code still carries the link.
  EXPECT_EQ(inviteLinkFor(u("AB12"), plain), u("https://panel.example.com/#/register?code=AB12"));
  // With a configured invite link the copy text is the full link, here the code appended after
  // "ref=".
  const InviteLinkSource linked{true, false, u("https://x.example/r?ref="), std::nullopt};
  EXPECT_EQ(inviteCopyText(u("AB12"), linked), u("https://x.example/r?ref=AB12"));
  // A default source has no configuration, and the copy text is then absent, not empty, so a
  // caller can tell that there is nothing to copy. inviteLinkFor still returns the bare code in
  // that state.
  EXPECT_EQ(inviteCopyText(u("AB12"), InviteLinkSource{}), std::nullopt);
}

// --- Statistics and file names --------------------------------------------------------------

TEST(InviteStatsTest, AShortListReadsTheMissingEntriesAsZero) {
  // The entries are read by position: people invited, total cents, pending cents, rate in percent.
  const InviteStats full = inviteStatsFrom({3, 1500, 200, 20});
  EXPECT_EQ(full.invited, 3);
  EXPECT_EQ(full.totalCents, 1500);
  EXPECT_EQ(full.pendingCents, 200);
  EXPECT_EQ(full.ratePercent, 20);
  const InviteStats two = inviteStatsFrom({7, 900});
  EXPECT_EQ(two.invited, 7);
  EXPECT_EQ(two.totalCents, 900);
  EXPECT_EQ(two.pendingCents, 0);
  EXPECT_EQ(two.ratePercent, 0);
  // An empty list must be read without touching an entry that is not there.
  EXPECT_EQ(inviteStatsFrom({}).ratePercent, 0);
}

// Letters, digits, "-" and "_" stay, and each other character becomes one underscore, so no path
// separator can reach the name: the six characters of "../../" become six underscores.
TEST(InviteFileName, KeepsOnlySafeCharactersAndCapsTheLength) {
  struct Case {
    QString code;
    QString name;
  };
  // The literal with \x01 is split because a hex escape takes in every hex digit after it, and
  // "\x01c" would be one character. The Chinese character gives a single underscore although it
  // takes three bytes in UTF-8.
  const std::vector<Case> cases{
      {u("QORDEMO1"), u("invite_code_QORDEMO1.png")},
      {u("ab-c_9"), u("invite_code_ab-c_9.png")},
      {u("../../etc/passwd"), u("invite_code_______etc_passwd.png")},
      {u("a\nb\x01"
         "c\x7f"),
       u("invite_code_a_b_c_.png")},
      {u("C:\\x y"), u("invite_code_C__x_y.png")},
      {u("码"), u("invite_code__.png")},
      {QString(), u("invite_code_.png")},
  };
  for (const auto& c : cases) EXPECT_EQ(inviteImageFileName(c.code), c.name) << c.code.toStdString();
  const QString longName = inviteImageFileName(QString(500, u'x'));
  // The cap counts the code alone; the prefix and ".png" come on top, so a long code never costs
  // the name its extension.
  EXPECT_EQ(longName, u("invite_code_") + QString(kMaxCodeInFileName, u'x') + u(".png"));
}

// --- Transfer amounts -----------------------------------------------------------------------

TEST(TransferAmounts, ParseRoundAndCheckAgainstTheCommission) {
  // The expected cents are 0 whenever the check is not ok, so a refused text never carries an
  // amount.
  struct Case {
    const char* text;
    qint64 commission;
    TransferCheck check;
    qint64 cents;
  };
  // Rounding works on the decimal text: "1.005" gives 101, while 1.005 × 100 in a double falls
  // just below 100.5 and would give 100. The balance is compared before rounding, so "25.001" is
  // over 2500 although it would round to it. Exponents are not read, and a number too big for 64
  // bits is over the balance instead of wrapping round.
  const std::vector<Case> cases{
      {"0.125", 2500, TransferCheck::ok, 13},
      {"10", 2500, TransferCheck::ok, 1000},
      {" 10.5 ", 2500, TransferCheck::ok, 1050},
      {"1.005", 2500, TransferCheck::ok, 101},
      {"25", 2500, TransferCheck::ok, 2500},
      {"25.00", 2500, TransferCheck::ok, 2500},
      {"25.01", 2500, TransferCheck::overBalance, 0},
      {"25.001", 2500, TransferCheck::overBalance, 0},
      {".5", 2500, TransferCheck::ok, 50},
      {"5.", 2500, TransferCheck::ok, 500},
      {"0.001", 2500, TransferCheck::noAmount, 0},  // rounds to no cent: nothing is sent
      {"0.004", 2500, TransferCheck::noAmount, 0},
      {"0.005", 2500, TransferCheck::ok, 1},
      {"0", 2500, TransferCheck::noAmount, 0},
      {"-1", 2500, TransferCheck::noAmount, 0},
      {"", 2500, TransferCheck::noAmount, 0},
      {".", 2500, TransferCheck::noAmount, 0},
      {"abc", 2500, TransferCheck::noAmount, 0},
      {"1e2", 2500, TransferCheck::noAmount, 0},
      {"1", 0, TransferCheck::overBalance, 0},
      {"99999999999999999999", 2500, TransferCheck::overBalance, 0},
  };
  for (const auto& c : cases) {
    const TransferAmount a = checkTransferAmount(u(c.text), c.commission);
    EXPECT_EQ(a.check, c.check) << c.text;
    EXPECT_EQ(a.cents, c.cents) << c.text;
  }
}

// --- The page's model over a stand-in panel -------------------------------------------------

struct FakeInvitePanel {
  // Handed out anew at each fetch, so a test can change these fields before loading a model and
  // see the change.
  InviteCodeResponse data;
  UserInfo user;
  int codeFetches = 0;
  int creates = 0;
  // When set, creating a code fails with this text.
  std::optional<QString> createRefusal;
  int withdrawConfigFetches = 0;
  // One method is a number on purpose: the model must turn it into the text "7" for the dialog.
  Json withdrawConfig = {{"withdraw_methods", Json::array({"Alipay", 7})}};
  std::vector<std::pair<QString, QString>> withdrawals;
  std::vector<qint64> transfers;
  // Used for both withdrawals and transfers; false is a refusal by the panel, not a failed
  // request.
  bool answer = true;
  int recordFetches = 0;
  std::vector<QString> notices;
  std::vector<QString> copied;
  std::vector<std::pair<QString, QByteArray>> saved;

  // The statistics list has only two of its four entries, so the defaults also exercise the
  // missing ones. The commission of 2500 cents is the limit that the transfer tests run against.
  FakeInvitePanel() {
    for (int i = 0; i < 2; ++i) {
      InviteCode c;
      c.id = i + 1;
      c.code = QStringLiteral("CODE%1").arg(i);
      data.codes.push_back(c);
    }
    data.stat = {3, 1500};
    user.balance = 100;
    user.commissionBalance = 2500;
  }

  // The functions keep a pointer to this panel, so it must outlive every model built on them. In
  // the fixture it is a member while the models are locals of the test, which are destroyed first.
  InviteEnv env() {
    InviteEnv e;
    e.fetchInviteCodes = [this]() -> QCoro::Task<InviteCodeResponse> {
      ++codeFetches;
      co_return data;
    };
    e.fetchUser = [this]() -> QCoro::Task<UserInfo> { co_return user; };
    e.createInviteCode = [this]() -> QCoro::Task<> {
      // Counted before the refusal, so creates tells how many requests went out, not how many
      // succeeded.
      ++creates;
      if (createRefusal) throw panel::PanelFailure(*createRefusal);
      co_return;
    };
    e.fetchCommissionDetails = [this]() -> QCoro::Task<CommissionRecordsResponse> {
      ++recordFetches;
      co_return CommissionRecordsResponse{};
    };
    e.fetchWithdrawConfig = [this]() -> QCoro::Task<Json> {
      ++withdrawConfigFetches;
      co_return withdrawConfig;
    };
    e.submitWithdraw = [this](QString account, QString method) -> QCoro::Task<bool> {
      withdrawals.emplace_back(account, method);
      co_return answer;
    };
    e.transferCommission = [this](qint64 cents) -> QCoro::Task<bool> {
      transfers.push_back(cents);
      co_return answer;
    };
    // A configuration without an invite link but with a base, so copying gives the bare code while
    // the QR picture carries a full link.
    e.linkSource = [] { return InviteLinkSource{true, false, QString(), QStringLiteral("https://p.example/api/v1")}; };
    e.notify = [this](const QString& t) { notices.push_back(t); };
    e.copyText = [this](const QString& t) { copied.push_back(t); };
    // Says of every failure that it does not end the session, so errors are shown as notices and
    // not treated as a sign-out.
    e.sessionInvalid = [](std::exception_ptr) { return false; };
    e.sessionExpired = []() -> QCoro::Task<> { co_return; };
    // Keeps the offered name and the bytes and answers with a path, as if the user had chosen one;
    // nothing is written to disk.
    e.saveFile = [this](QString name, QByteArray bytes) -> QCoro::Task<std::optional<QString>> {
      saved.emplace_back(name, bytes);
      co_return QStringLiteral("/tmp/x.png");
    };
    // 2500 gives "$25.00". The cast comes before the division, which would otherwise drop the
    // cents.
    e.formatPrice = [](qint64 cents) { return QStringLiteral("$%1").arg(double(cents) / 100, 0, 'f', 2); };
    return e;
  }
};

// The form's submit, waited for until its attempt ended.
void submitted(MoneyForm& form) {
  // True only means that an attempt began; one refused over its amount or account returns true as
  // well. An ASSERT here leaves just this helper, so the calling test goes on.
  ASSERT_TRUE(form.submit());
  ASSERT_TRUE(test::spinUntil([&] { return !form.busy(); }, 2000));
}

class InviteModelTest : public ::testing::Test {
 protected:
  void SetUp() override { AppLocalizations::load(u"en"); }
  // The guards measure time on this clock, so a test moves it by hand and hits their limits to the
  // millisecond without waiting.
  ScopedVirtualClock vclock;
  FakeInvitePanel panel;
};

TEST_F(InviteModelTest, LoadsAndShowsTheStatisticsOfAShortList) {
  InviteModel model(panel.env());
  // Waits for the whole load, so the checks below see its final state.
  runTask(model.runFetchData());
  EXPECT_FALSE(model.loading());
  EXPECT_EQ(model.codeCount(), 2);
  EXPECT_EQ(model.invitedText(), u("3"));
  EXPECT_EQ(model.totalText(), u("$15.00"));
  // The panel's list has no third or fourth entry, so the pending amount and the rate show as
  // zero, not as blanks.
  EXPECT_EQ(model.pendingText(), u("$0.00"));
  EXPECT_EQ(model.rateText(), u("0%"));
  EXPECT_EQ(model.commissionLine(), l10n().currentCommissionBalance() + u(":$25.00"));
}

TEST_F(InviteModelTest, CreateIsShownBelowTenCodes) {
  // Ten codes is the first count at which the button goes away.
  for (const auto& [count, shown] : std::vector<std::pair<int, bool>>{{9, true}, {10, false}, {0, true}}) {
    // Cuts the list or fills it up with default codes; only their number matters here. Each count
    // gets a model of its own, so no state carries over.
    panel.data.codes.resize(std::size_t(count));
    InviteModel model(panel.env());
    runTask(model.runFetchData());
    EXPECT_EQ(model.createShown(), shown) << count;
  }
}

TEST_F(InviteModelTest, ASecondCreateWithinThreeSecondsIsRefusedWithoutARequest) {
  InviteModel model(panel.env());
  runTask(model.runFetchData());
  runTask(model.runCreateCode());
  EXPECT_EQ(panel.creates, 1);
  EXPECT_EQ(panel.notices.back(), l10n().createInviteCodeSuccess());
  // Still 100 ms short of the three seconds, so the attempt is refused and the number of requests
  // stays at 1.
  vclock->advance(2900);
  runTask(model.runCreateCode());
  EXPECT_EQ(panel.creates, 1);
  EXPECT_EQ(panel.notices.back(), l10n().createInviteCodeBusy());
  // Exactly 3000 ms after the first create, which is already enough. The refused attempt in
  // between must not restart the wait, or this one would be refused too.
  vclock->advance(100);
  runTask(model.runCreateCode());
  EXPECT_EQ(panel.creates, 2);
}

TEST_F(InviteModelTest, AFailedCreateShowsTheErrorAndStillStartsTheWait) {
  panel.createRefusal = u("已达到创建数量上限");
  InviteModel model(panel.env());
  runTask(model.runFetchData());
  runTask(model.runCreateCode());
  EXPECT_EQ(model.error(), u("已达到创建数量上限"));
  EXPECT_EQ(panel.notices.back(), l10n().createInviteCodeFailed() + u(": 已达到创建数量上限"));
  // The clock has not moved since the failure, so this call meets the guard and sends nothing.
  runTask(model.runCreateCode());
  EXPECT_EQ(panel.creates, 1);
}

TEST_F(InviteModelTest, CopyPutsTheBareCodeWhenTheConfigurationHasNoLinkBase) {
  InviteModel model(panel.env());
  // Works without a load, because the link's source comes from the environment and not from the
  // fetched data.
  model.copyCode(u("CODE0"));
  ASSERT_EQ(panel.copied.size(), 1u);
  EXPECT_EQ(panel.copied[0], u("CODE0"));
  EXPECT_EQ(panel.notices.back(), l10n().copyInviteCodeSuccess());
}

TEST_F(InviteModelTest, WithdrawClicksWithinTwoSecondsAreRefusedAndTheDialogGetsTheMethodsAsText) {
  InviteModel model(panel.env());
  runTask(model.runFetchData());
  // The spy must exist before the click, since it records only signals sent after it was attached.
  QSignalSpy opened(&model, &InviteModel::openWithdrawDialog);
  runTask(model.runWithdrawClick());
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0][0].toStringList(), (QStringList{u("Alipay"), u("7")}));
  // The flow stays busy while its dialog is open, not just while the configuration is fetched.
  EXPECT_TRUE(model.withdrawBusy());
  EXPECT_FALSE(model.withdrawEnabled());
  // The other flow stays open meanwhile.
  EXPECT_TRUE(model.transferEnabled());
  // Ends the busy state, so that the next refusal can only come from the two second guard.
  model.withdrawDialogClosed();
  vclock->advance(1900);
  runTask(model.runWithdrawClick());
  // The guard sits before the request: a click that comes too early does not fetch the
  // configuration.
  EXPECT_EQ(panel.withdrawConfigFetches, 1);
  EXPECT_EQ(panel.notices.back(), l10n().operationTooFrequent());
  // Makes it exactly 2000 ms since the first click, which is allowed again. The click refused at
  // 1900 did not count as a new start.
  vclock->advance(100);
  runTask(model.runWithdrawClick());
  EXPECT_EQ(panel.withdrawConfigFetches, 2);
}

TEST_F(InviteModelTest, NoCollectionMethodsOrABadConfigurationEndTheFlowWithANotice) {
  struct Case {
    Json config;
    QString notice;
  };
  // An empty list means that withdrawing is switched off, while a text in place of the list is a
  // format error. Each has its own notice.
  const std::vector<Case> cases{
      {{{"withdraw_methods", Json::array()}}, l10n().disableWithdraw()},
      {{{"withdraw_methods", "Alipay"}},
       l10n().getWithdrawConfigFailed() + u(":") + l10n().getWithdrawConfigFailedFormatError()}};
  for (const auto& c : cases) {
    panel.withdrawConfig = c.config;
    InviteModel model(panel.env());
    runTask(model.runFetchData());
    QSignalSpy opened(&model, &InviteModel::openWithdrawDialog);
    runTask(model.runWithdrawClick());
    EXPECT_EQ(opened.size(), 0);
    // No dialog opened, so no closing will come to clear the busy state; the flow has to clear it
    // by itself.
    EXPECT_FALSE(model.withdrawBusy());
    EXPECT_EQ(panel.notices.back(), c.notice);
  }
}

TEST_F(InviteModelTest, TransferClicksFollowTheirOwnTwoSecondGuard) {
  InviteModel model(panel.env());
  runTask(model.runFetchData());
  QSignalSpy opened(&model, &InviteModel::openTransferDialog);
  model.runTransferClick();
  model.runTransferClick();  // at once: too soon
  EXPECT_EQ(opened.size(), 1);
  model.transferDialogClosed();
  // One millisecond short of the limit. The refused click before it left the start of the wait at
  // the first click.
  vclock->advance(1999);
  model.runTransferClick();
  EXPECT_EQ(opened.size(), 1);
  EXPECT_EQ(panel.notices.back(), l10n().operationTooFrequent());
  // The limit itself, 2000 ms, lets the click through.
  vclock->advance(1);
  model.runTransferClick();
  EXPECT_EQ(opened.size(), 2);
}

TEST_F(InviteModelTest, AZeroCommissionDisablesBothButtonsAndANegativeOneEnablesThem) {
  for (const auto& [cents, enabled] : std::vector<std::pair<qint64, bool>>{{0, false}, {-5, true}, {1, true}}) {
    panel.user.commissionBalance = cents;
    InviteModel model(panel.env());
    runTask(model.runFetchData());
    EXPECT_EQ(model.transferEnabled(), enabled) << cents;
    EXPECT_EQ(model.withdrawEnabled(), enabled) << cents;
  }
}

TEST_F(InviteModelTest, ATransferThatRoundsToNoCentIsRefusedWithoutARequest) {
  InviteModel model(panel.env());
  runTask(model.runFetchData());
  TransferForm form;
  // The form reaches the panel, the balance and the notices through the model it is given here.
  form.setPage(&model);
  QSignalSpy finished(&form, &TransferForm::finished);
  form.setAmount(u("0.001"));
  // "0.001" rounds to 0 cents, so the attempt ends with the same notice as an empty field and no
  // request is made.
  submitted(form);
  EXPECT_TRUE(panel.transfers.empty());
  EXPECT_EQ(panel.notices.back(), l10n().pleaseInputAmount());
  form.setAmount(u("25.01"));
  // 2501 cents against a commission of 2500.
  submitted(form);
  EXPECT_TRUE(panel.transfers.empty());
  EXPECT_EQ(panel.notices.back(), l10n().amountMoreThanBalance());
  // Taken before the transfer, because the reload starts on its own afterwards and would otherwise
  // be hard to tell from the first load.
  const int fetchesBefore = panel.codeFetches;
  form.setAmount(u("0.125"));
  submitted(form);
  // 12.5 cents are sent as 13. The list has a single entry, which also proves that the two refused
  // attempts sent nothing.
  EXPECT_EQ(panel.transfers, std::vector<qint64>{13});
  EXPECT_EQ(finished.size(), 1);
  EXPECT_EQ(panel.notices.back(), l10n().transferSuccess());
  // The page reloads its data after the transfer.
  ASSERT_TRUE(test::spinUntil([&] { return panel.codeFetches > fetchesBefore; }, 2000));
}

TEST_F(InviteModelTest, ARefusedTransferKeepsTheDialogOpen) {
  // The request itself succeeds and the panel says no, so no exception is involved.
  panel.answer = false;
  InviteModel model(panel.env());
  runTask(model.runFetchData());
  TransferForm form;
  form.setPage(&model);
  QSignalSpy finished(&form, &TransferForm::finished);
  form.setAmount(u("10"));
  submitted(form);
  // The finished signal is what tells the dialog to close, so it must not come; the form is free
  // again for another try.
  EXPECT_EQ(finished.size(), 0);
  EXPECT_FALSE(form.busy());
  EXPECT_EQ(panel.notices.back(), l10n().transferFailed());
}

TEST_F(InviteModelTest, ConfirmPressedAgainWhileATransferIsOutSendsNothing) {
  // Left unsettled, it holds the transfer in flight for as long as the test needs.
  async::Shared<bool> answer;
  InviteEnv env = panel.env();
  // Replaced before the model is built from the environment. The captures are by reference, and
  // both the panel and the answer outlive the model.
  env.transferCommission = [&](qint64 cents) -> QCoro::Task<bool> {
    panel.transfers.push_back(cents);
    co_return co_await answer;
  };
  InviteModel model(env);
  runTask(model.runFetchData());
  TransferForm form;
  form.setPage(&model);
  QSignalSpy finished(&form, &TransferForm::finished);
  form.setAmount(u("10"));
  ASSERT_TRUE(form.submit());
  EXPECT_TRUE(form.busy());
  // While an attempt is out, submit returns false and starts nothing, so a double press cannot
  // send the money twice.
  EXPECT_FALSE(form.submit());
  EXPECT_EQ(panel.transfers, std::vector<qint64>{1000});
  // Only now does the transfer end, and the single attempt leads to one finished signal.
  answer.resolve(true);
  ASSERT_TRUE(test::spinUntil([&] { return !form.busy(); }, 2000));
  EXPECT_EQ(finished.size(), 1);
  EXPECT_EQ(panel.transfers.size(), 1u);
}

TEST_F(InviteModelTest, AWithdrawalNeedsAnAccountAndSendsTheChosenMethod) {
  InviteModel model(panel.env());
  runTask(model.runFetchData());
  WithdrawForm form;
  form.setPage(&model);
  form.setMethods({u("Alipay"), u("USDT")});
  // The first method is chosen without any action by the user.
  EXPECT_EQ(form.method(), u("Alipay"));
  QSignalSpy finished(&form, &WithdrawForm::finished);
  // Blanks alone count as no account. The message goes into the form's own error text, and no
  // withdrawal is sent.
  form.setAccount(u("   "));
  submitted(form);
  EXPECT_EQ(form.errorText(), l10n().pleaseInputCollectionAccount());
  EXPECT_TRUE(panel.withdrawals.empty());
  form.setMethod(u("USDT"));
  // Choosing another method clears the error of the last attempt.
  EXPECT_TRUE(form.errorText().isEmpty());
  form.setAccount(u(" me@pay.test "));
  submitted(form);
  ASSERT_EQ(panel.withdrawals.size(), 1u);
  // The account is sent without its surrounding blanks, together with the method chosen last.
  EXPECT_EQ(panel.withdrawals[0], (std::pair{u("me@pay.test"), u("USDT")}));
  EXPECT_EQ(finished.size(), 1);
  EXPECT_EQ(panel.notices.back(), l10n().withdrawSubmit());
}

TEST_F(InviteModelTest, TheRecordsLoadOnTheFirstVisitOfTheirTab) {
  InviteModel model(panel.env());
  runTask(model.runFetchData());
  // The page's first load must leave the records alone; they are fetched only when their tab is
  // opened.
  EXPECT_EQ(panel.recordFetches, 0);
  model.setCurrentTab(1);
  // Changing the tab only starts the fetch, so the test has to wait until the records are there.
  ASSERT_TRUE(test::spinUntil([&] { return model.recordsHeld(); }, 2000));
  model.setCurrentTab(0);
  model.setCurrentTab(1);
  // The condition is never true, so this simply runs for 50 ms and gives a wrong second fetch the
  // time to show up. Its result is ignored on purpose.
  test::spinUntil([] { return false; }, 50);
  EXPECT_EQ(panel.recordFetches, 1);
}

TEST_F(InviteModelTest, PullingDownReloadsTheRecordsOnlyOnceTheyWereLoaded) {
  InviteModel model(panel.env());
  runTask(model.runFetchData());
  // The records were not loaded yet, so the pull fetches the codes and nothing else.
  runTask(model.runPullRefresh());
  EXPECT_EQ(panel.codeFetches, 2);
  EXPECT_EQ(panel.recordFetches, 0);
  runTask(model.runFetchRecords());
  // Now that they were loaded once, the same pull refreshes both, taking the codes from 2 to 3 and
  // the records from 1 to 2.
  runTask(model.runPullRefresh());
  EXPECT_EQ(panel.codeFetches, 3);
  EXPECT_EQ(panel.recordFetches, 2);
  EXPECT_FALSE(model.pullRefreshing());
}

TEST_F(InviteModelTest, SavingOffersTheSafeNameAndWritesAPictureOfTheLink) {
  InviteModel model(panel.env());
  QObject dialog;
  QSignalSpy done(&model, &InviteModel::qrSaveDone);
  // The code is cleaned for the file name only: "../" becomes three underscores there, while the
  // link in the picture keeps the code as it is.
  runTask(model.runSaveQr(u("../QOR"), &dialog));
  ASSERT_EQ(panel.saved.size(), 1u);
  EXPECT_EQ(panel.saved[0].first, u("invite_code____QOR.png"));
  EXPECT_EQ(done.size(), 1);
  EXPECT_EQ(panel.notices.back(), l10n().save() + u("成功"));
  QImage picture;
  ASSERT_TRUE(picture.loadFromData(panel.saved[0].second, "PNG"));
  // A field of 200 pixels with a margin of 16 on each side.
  EXPECT_EQ(picture.size(), QSize(232, 232));
  // The picture's modules are those of the link's code.
  const auto code = kit::encodeQr(u("https://p.example/#/register?code=../QOR"));
  ASSERT_TRUE(code);
  const int side = code->sideWithQuietZone();
  // Modules are whole pixels, so the division drops the rest: a side of 41 modules gives 4 pixels
  // each and leaves 200 - 164 = 36 unused.
  const int px = 200 / side;
  // The first module lies behind the margin, half of the unused pixels and the quiet zone. With a
  // side of 41 that is 16 + 18 plus 4 pixels for each module of quiet zone.
  const int origin = 16 + (200 - side * px) / 2 + kit::kQrQuietZone * px;
  for (int y = 0; y < code->size; ++y)
    for (int x = 0; x < code->size; ++x) {
      // Samples the middle of each module, where a neighbour cannot blur the reading, and takes
      // anything below half brightness as dark.
      const bool dark = qGray(picture.pixel(origin + x * px + px / 2, origin + y * px + px / 2)) < 128;
      ASSERT_EQ(dark, code->at(x, y)) << x << "," << y;
    }
}

}  // namespace
}  // namespace qor::shop

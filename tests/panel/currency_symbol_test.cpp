// The currency symbol's restore, refresh and clear rules on the virtual clock,
// and the price form.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "panel/currency_symbol.h"
#include "base/async.h"
#include "base/hooks.h"
#include "base/clock.h"
#include "common/app_path.h"
#include "storage/preferences.h"
#include "support/async_test.h"

namespace qor::panel {
namespace {

// Runs CurrencySymbolState against a fake fetch, so that a case picks the answer, a failure or a
// delay and counts the requests. What a refresh leaves behind is read in three places: the
// provider in container c, the process-wide mirror that formatPrice works from, and the stored
// preference. That state outlives a single case, so SetUp and TearDown both reset it. Time moves
// only when a case advances the virtual clock.
class CurrencySymbol : public ::testing::Test {
 protected:
  QTemporaryDir home;
  ScopedVirtualClock clock;
  state::Container c;
  int fetches = 0;
  Json answer = Json::parse(R"({"currency_symbol": "$"})");
  bool token = true;
  // Set: the next fetch waits until it is resolved.
  std::optional<async::Shared<void>> gate;
  bool failNext = false;
  CurrencyHooks hooks;
  // Built before SetUp fills in the functions, so the scope has to refer to this very object.
  // Declared after hooks, it is also destroyed before it.
  HookScope<CurrencyHooks> installed{hooks};

  void SetUp() override {
    AppPath::setHomeForTests(home.path());
    Preferences::resetInstanceForTests();
    CurrencySymbolState::resetForTests();
    hooks.hasToken = [this] { return token; };
    hooks.fetchWithdrawConfig = [this]() -> QCoro::Task<Json> {
      // Counted before the wait and the throw, so a fetch that hangs or fails counts as well.
      ++fetches;
      if (gate) {
        // The coroutine keeps its own copy: a test may reset gate while this fetch is still
        // suspended on it.
        auto g = *gate;
        co_await g;
      }
      if (std::exchange(failNext, false)) throw std::runtime_error("panel refused");
      co_return answer;
    };
  }
  void TearDown() override {
    CurrencySymbolState::resetForTests();
    AppPath::setHomeForTests(std::nullopt);
    Preferences::resetInstanceForTests();
  }
  QString symbol() { return c.read(currencySymbolProvider); }
  std::optional<QString> stored() {
    return test::runTask(Preferences::instance().getString(QString(kCachedCurrencySymbolKey)));
  }
  void refresh(bool force = false) { test::runTask(CurrencySymbolState::refresh(c, force)); }
};

TEST_F(CurrencySymbol, RefreshSetsMirrorAndStoresThenGuardsFor600Seconds) {
  EXPECT_EQ(symbol(), QStringLiteral("¥"));
  refresh();
  EXPECT_EQ(symbol(), QStringLiteral("$"));
  EXPECT_EQ(formatPrice(1990), QStringLiteral("$19.90"));
  // The write to the preferences may finish after refresh returns, so the stored value is polled.
  ASSERT_TRUE(test::spinUntil([&] { return stored() == QStringLiteral("$"); }));
  clock->advance(599000);
  refresh();
  EXPECT_EQ(fetches, 1);
  // 599,000 + 1,000 ms: at exactly 600 seconds the guard no longer holds.
  clock->advance(1000);
  refresh();
  EXPECT_EQ(fetches, 2);
  refresh(true);
  EXPECT_EQ(fetches, 3);
}

TEST_F(CurrencySymbol, MissingSymbolKeepsCurrentAndCountsAsSuccess) {
  answer = Json::parse(R"({"currency_symbol": ""})");
  refresh();
  EXPECT_EQ(symbol(), QStringLiteral("¥"));
  // The symbol kept is also written to the store, although the answer named none.
  ASSERT_TRUE(test::spinUntil([&] { return stored() == QStringLiteral("¥"); }));
  refresh();
  EXPECT_EQ(fetches, 1);
}

TEST_F(CurrencySymbol, FailureKeepsSymbolAndAllowsTheNextCallAtOnce) {
  refresh();
  failNext = true;
  refresh(true);
  EXPECT_EQ(symbol(), QStringLiteral("$"));
  answer = Json::parse(R"({"currency_symbol": "€"})");
  // Ends the guard left by the first success, so the unforced call below does fetch.
  clock->advance(600000);
  refresh();
  EXPECT_EQ(symbol(), QStringLiteral("€"));
  // A failed refresh leaves the last success's time: the guard still holds after a failure.
  failNext = true;
  refresh(true);
  refresh();
  // First success, forced failure, success after 600 seconds, forced failure: four. The last
  // unforced call is held back by the third fetch's success.
  EXPECT_EQ(fetches, 4);
}

TEST_F(CurrencySymbol, SlowFetchTimesOutAfterFiveSeconds) {
  gate = async::Shared<void>();
  auto run = async::share(CurrencySymbolState::refresh(c, true));
  clock->advance(4999);
  EXPECT_FALSE(run.isSettled());
  clock->advance(1);
  ASSERT_TRUE(test::spinUntil([&] { return run.isSettled(); }));
  EXPECT_EQ(symbol(), QStringLiteral("¥"));
  // Lets the abandoned fetch finish; the reset then keeps the next fetch from waiting.
  gate->resolve();
  gate.reset();
  // The timed-out attempt recorded no success: an unforced call fetches.
  refresh();
  EXPECT_EQ(fetches, 2);
}

TEST_F(CurrencySymbol, ConcurrentCallsShareOneFetch) {
  gate = async::Shared<void>();
  auto first = async::share(CurrencySymbolState::refresh(c));
  // Even a forced call joins the fetch already in flight instead of starting a second one.
  auto forced = async::share(CurrencySymbolState::refresh(c, true));
  EXPECT_TRUE(CurrencySymbolState::refreshInFlight());
  gate->resolve();
  ASSERT_TRUE(test::spinUntil([&] { return first.isSettled() && forced.isSettled(); }));
  EXPECT_EQ(fetches, 1);
}

TEST_F(CurrencySymbol, NoTokenNoRequestEvenForced) {
  token = false;
  refresh(true);
  EXPECT_EQ(fetches, 0);
}

TEST_F(CurrencySymbol, RestoreAndClear) {
  // An empty stored string restores as the default symbol, not as an empty one.
  test::runTask(Preferences::instance().setString(QString(kCachedCurrencySymbolKey), QString()));
  test::runTask(CurrencySymbolState::restoreFromCache(c));
  EXPECT_EQ(symbol(), QStringLiteral("¥"));
  test::runTask(Preferences::instance().setString(QString(kCachedCurrencySymbolKey), QStringLiteral("₽")));
  test::runTask(CurrencySymbolState::restoreFromCache(c));
  EXPECT_EQ(symbol(), QStringLiteral("₽"));
  EXPECT_EQ(currencySymbolMirror(), QStringLiteral("₽"));
  // A restore does not count as a successful refresh, so this unforced call fetches.
  refresh();
  EXPECT_EQ(fetches, 1);
  test::runTask(CurrencySymbolState::clear(c));
  EXPECT_EQ(symbol(), QStringLiteral("¥"));
  // Clearing removes the stored key; it does not write the default symbol there.
  EXPECT_EQ(stored(), std::nullopt);
  refresh();  // no success remembered after clear
  EXPECT_EQ(fetches, 2);
}

TEST(PriceForm, Table) {
  CurrencySymbolState::resetForTests();
  EXPECT_EQ(formatPrice(1990), QStringLiteral("¥19.90"));
  EXPECT_EQ(formatPrice(5), QStringLiteral("¥0.05"));
  EXPECT_EQ(formatPrice(0), QStringLiteral("¥0.00"));
  // The sign stands between symbol and digits.
  EXPECT_EQ(formatPrice(-1250), QStringLiteral("¥-12.50"));
  EXPECT_EQ(formatPrice(123456789), QStringLiteral("¥1234567.89"));
  // The minimum has no positive counterpart in qint64, so a plain negation would overflow before
  // the split into 92233720368547758 and 08.
  EXPECT_EQ(formatPrice(std::numeric_limits<qint64>::min()), QStringLiteral("¥-92233720368547758.08"));
}

}  // namespace
}  // namespace qor::panel

/*
 * Holds the symbol in a container cell and in a process-wide string, which setSymbol writes
 * together so that formatPrice agrees with the pages. A refresh passes the token check, the time
 * guard and the single flight before fetchSymbol runs, and only that fetch writes the symbol to
 * the preference store.
 */
#include "panel/currency_symbol.h"

#include "base/async.h"
#include "base/clock.h"
#include "base/hooks.h"
#include "common/print.h"
#include "panel/profile_sync.h"
#include "storage/preferences.h"

namespace qor::panel {

namespace {
QString& mirror() {
  static QString value = kDefaultCurrencySymbol;
  return value;
}
std::optional<qint64>& lastRefreshAt() {
  static std::optional<qint64> at;
  return at;
}
async::SingleFlight<void>& flight() {
  static async::SingleFlight<void> f;
  return f;
}

void setSymbol(state::Container& c, QString symbol, bool persist) {
  if (symbol.isEmpty()) symbol = kDefaultCurrencySymbol;
  c.set(currencySymbolStateProvider, symbol);
  mirror() = symbol;
  if (persist)
    async::spawn([symbol]() -> QCoro::Task<> {
      co_await Preferences::instance().setString(QString(kCachedCurrencySymbolKey), symbol);
    });
}

QCoro::Task<> fetchSymbol(state::Container* c) {
  std::exception_ptr failure;
  try {
    auto& hooks = currencyHooks();
    if (!hooks.fetchWithdrawConfig) throw std::runtime_error("no withdrawal configuration source");
    auto fetched = co_await async::withTimeout(hooks.fetchWithdrawConfig(), CurrencySymbolState::kFetchLimitMs);
    // An empty result means the time limit passed; throwing puts it on the same path as a failed
    // fetch.
    if (!fetched) throw TimeLimitFailure(5000);
    const Json& map = *fetched;
    QString symbol;
    if (map.is_object() && map.contains("currency_symbol") && map["currency_symbol"].is_string())
      symbol = toQString(map["currency_symbol"].get<std::string>());
    // An answer without a usable symbol keeps the current one and still counts as a refresh, so
    // the guard time starts anew.
    setSymbol(*c, symbol.isEmpty() ? c->read(currencySymbolStateProvider) : symbol, true);
    lastRefreshAt() = clock().nowMillis();
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    CommonPrint::log(QStringLiteral("刷新货币符号失败: ") + failureTextOf(failure));
    if (c->read(currencySymbolStateProvider).isEmpty()) setSymbol(*c, kDefaultCurrencySymbol, false);
  }
}
}  // namespace

QString currencySymbolMirror() { return mirror(); }

CurrencyHooks& currencyHooks() { return installedHooks<CurrencyHooks>(); }

namespace CurrencySymbolState {

QCoro::Task<> refresh(state::Container& c, bool force) {
  const auto& hooks = currencyHooks();
  if (!hooks.hasToken || !hooks.hasToken()) co_return;
  // After a refresh at 1000000 ms, a call at 1599999 returns at once and one at 1600000 fetches.
  // force skips this check but still joins a running fetch.
  if (!force && lastRefreshAt() && clock().nowMillis() - *lastRefreshAt() < kRefreshGuardMs) co_return;
  state::Container* container = &c;
  auto start = [container] { return fetchSymbol(container); };
  co_await flight().run(start);
}

QCoro::Task<> restoreFromCache(state::Container& c) {
  std::optional<QString> stored;
  try {
    stored = co_await Preferences::instance().getString(QString(kCachedCurrencySymbolKey));
  } catch (...) {
  }
  if (stored && !stored->isEmpty()) setSymbol(c, *stored, false);
}

QCoro::Task<> clear(state::Container& c) {
  lastRefreshAt().reset();
  // Not persisted, because the stored key is removed next.
  setSymbol(c, kDefaultCurrencySymbol, false);
  try {
    co_await Preferences::instance().remove(QString(kCachedCurrencySymbolKey));
  } catch (...) {
  }
}

bool refreshInFlight() { return flight().inFlight(); }

void resetForTests() {
  lastRefreshAt().reset();
  flight() = async::SingleFlight<void>();
  mirror() = kDefaultCurrencySymbol;
}

}  // namespace CurrencySymbolState

QString formatPrice(qint64 cents) {
  const bool negative = cents < 0;
  // Adding 1 before the negation keeps the smallest qint64 from overflowing. For -1234 this gives
  // 1233 + 1 = 1234, printed as ¥-12.34 with the default symbol; 5 becomes ¥0.05.
  const quint64 v = negative ? quint64(-(cents + 1)) + 1 : quint64(cents);
  return mirror() + (negative ? QStringLiteral("-") : QString()) + QString::number(v / 100) + QLatin1Char('.') +
         QStringLiteral("%1").arg(v % 100, 2, 10, QLatin1Char('0'));
}

}  // namespace qor::panel

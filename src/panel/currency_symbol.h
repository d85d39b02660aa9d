#pragma once
// The panel's currency symbol: one cell, restored from the plain preference store
// at start-up, refreshed from the panel's withdrawal configuration (at most once
// per 600 s unless forced, one fetch at a time), cleared with the session. A
// process-wide mirror lets the price form read it without a container.

#include <functional>
#include <optional>

#include <QCoro/QCoroTask>
#include <QString>

#include "base/record.h"
#include "state/container.h"

namespace qor::panel {

inline const QString kDefaultCurrencySymbol = QStringLiteral("¥");
inline constexpr QLatin1StringView kCachedCurrencySymbolKey{"cached_currency_symbol"};

// The mirror's value; the cell starts from it.
QString currencySymbolMirror();

inline const state::StateDef<QString> currencySymbolStateProvider{"currencySymbolStateProvider",
                                                                  [] { return currencySymbolMirror(); }};
// Pages watch the same cell under this name.
inline const state::StateDef<QString>& currencySymbolProvider = currencySymbolStateProvider;

// Where the symbol comes from: the panel's withdrawal configuration (a map with
// `currency_symbol`), and whether a session token is held. The application sets
// both; the defaults hold no session.
struct CurrencyHooks {
  std::function<QCoro::Task<Json>()> fetchWithdrawConfig;
  std::function<bool()> hasToken;
};
CurrencyHooks& currencyHooks();

namespace CurrencySymbolState {
inline constexpr qint64 kRefreshGuardMs = 600000;
inline constexpr qint64 kFetchLimitMs = 5000;
// Never fails; a failed or slow fetch keeps the symbol and lets the next call try.
QCoro::Task<> refresh(state::Container& c, bool force = false);
QCoro::Task<> restoreFromCache(state::Container& c);
QCoro::Task<> clear(state::Container& c);
bool refreshInFlight();
// Forgets the refresh time, the running fetch and resets the mirror (tests).
void resetForTests();
}  // namespace CurrencySymbolState

// The price form: the mirror's symbol and the amount in hundredths with two decimals.
QString formatPrice(qint64 cents);

}  // namespace qor::panel

#pragma once
// The decisions of the dashboard's cards as plain functions: what the subscription
// card derives from the subscription record and which buttons it offers, the notice
// bar's text and the pace of its scrolling line, the banner's height, the flag of a
// country code, and the check-in dialog's states. The card models feed them from the
// state cells; tests call them directly.

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

#include "base/record.h"
#include "models/panel/user.h"

namespace qor::dashboard {

// ---------------------------------------------------------------------------
// Subscription card

// Which colour a value of the card takes.
enum class CardTone { accent, warning, error };

struct SubscriptionFacts {
  bool hasInfo = false;
  std::int64_t used = 0;   // bytes uploaded and downloaded
  std::int64_t total = 0;  // the quota in bytes
  double share = 0;        // used of total, 0..1; 0 without a quota
  int percent = 0;         // the share in whole percent, halves up
  bool hasExpiry = false;
  std::int64_t daysLeft = 0;  // whole days to the end, toward zero; 0 without an end
  bool expiringSoon = false;  // an end within 0..7 days
  bool expired = false;       // an end more than a day past
  bool endPassed = false;     // the end lies before now (also within the last day)
  bool noPlan = true;
  std::int64_t planId = 0;
  CardTone statusTone = CardTone::accent;
  CardTone progressTone = CardTone::accent;
  // The expiry tile's value takes the error colour (ending soon, no record, no end).
  bool expiryInError = true;
  // The reset-day line, shown only for a running subscription not about to end.
  std::optional<std::int64_t> resetDayShown;
};

SubscriptionFacts subscriptionFacts(const std::optional<SubscribeInfo>& info, std::int64_t nowMs);

// The expiry tile's value: "noExpired" or "expired" as message keys, else the local
// date "yyyy-MM-dd" (the year unpadded). `isKey` tells which.
struct ExpiryText {
  QString text;
  bool isKey = false;
};
ExpiryText expiryText(const std::optional<SubscribeInfo>& info, std::int64_t nowMs);

// "12.34 GB": bytes as gigabytes with two decimals.
QString gigabytesText(std::int64_t bytes);

enum class CardButton { renewOrBuy, resetTraffic, nextPeriod };

struct ActionButton {
  CardButton kind = CardButton::renewOrBuy;
  QString labelKey;
  std::optional<std::int64_t> labelArgument;  // the days of remainingDaysPrefix
  QString icon;
  bool emphasize = false;
};

struct ActionSection {
  std::vector<ActionButton> buttons;  // renew or buy, reset traffic, next period
  bool boxed = false;                 // two or three buttons sit in a tinted box
  bool stacked = true;                // one under another (else side by side)
  bool compact = false;               // the smaller button size
};

// The traffic of a running plan is used up or nearly so (at most 10 % left).
bool showsResetTraffic(const std::optional<SubscribeInfo>& info, std::int64_t nowMs);
ActionSection actionSection(const std::optional<SubscribeInfo>& info, std::int64_t nowMs, bool storeShown,
                            double availableWidth);

// A copy of the record as a new period starts: nothing used yet, no second early start.
SubscribeInfo withNewPeriod(SubscribeInfo info);

// ---------------------------------------------------------------------------
// Notice bar

// The newest notice's content as one plain line, read as the notice dialog reads it
// (kit::noticePlainText): no Markdown marks or tags, white space one blank, trimmed.
// Empty when there is nothing to show.
QString noticeBarText(const std::vector<Json>& notices);

inline constexpr double kMarqueeGap = 48;
// One cycle of the scrolling line: 35 ms per unit of the text's width and the gap,
// never under 45 s nor over 180 s.
std::int64_t marqueeCycleMs(double cycleWidth);

// ---------------------------------------------------------------------------
// Network cards

// The flag of a two-letter country code (either case) as regional indicators; any
// other code as received, so an empty code gives nothing.
QString countryFlag(const QString& code);

// ---------------------------------------------------------------------------
// Check-in dialog

enum class CheckinPhase { ready, busy, failed, done };

struct CheckinView {
  bool showsDescription = false;  // no answer yet
  bool showsMessage = false;      // the answer or the failure in its box
  bool messageIsSuccess = false;
  bool showsCheckInButton = false;
  bool buttonsEnabled = false;
  QString closeKey;  // "checkinLater" before success, "checkinClose" after
};
// hasMessage: an answer or a failure text is kept (a retry keeps the last failure shown).
CheckinView checkinView(CheckinPhase phase, bool hasMessage);

}  // namespace qor::dashboard

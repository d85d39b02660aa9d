#pragma once
// The dashboard's decisions as plain functions: what the connect button shows and
// does in each state, the status pill and its restart prompt, the working width,
// the connection pill's figures, the cards of the Feature sheet, and when the daily
// offers are made. The view models feed them from the state cells.

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

#include "base/enums.h"
#include "models/fixed_list.h"
#include "models/model_enums.h"
#include "models/runtime.h"

namespace qor::dashboard {

// ---------------------------------------------------------------------------
// Connect button

struct ConnectInputs {
  bool initialised = false;      // the application has finished starting
  bool running = false;          // the engine's run time is known
  bool engineConnected = false;  // the engine status is connected
  bool canConnect = false;       // a valid subscription, groups or a subscription profile
  bool pageActive = false;       // the window has focus and the dashboard is in front
};

// The colour set of the disk and its aura.
enum class ConnectLook { running, ready, unavailable };

struct ConnectFace {
  bool available = false;     // initialised and allowed to connect
  bool enabled = false;       // reacts to presses: available and the engine connected
  bool shownRunning = false;  // drawn as running
  bool animating = false;     // the aura moves
  double opacity = 1.0;
  QString labelKey;       // the text on the disk, empty for none
  QString accessibleKey;  // the button's name for assistive technology
  QString icon;
  bool showReason = false;  // the reason connecting is not allowed stands below
  ConnectLook look = ConnectLook::unavailable;
  std::int64_t periodMs = 3000;  // one turn of the aura
};

ConnectFace connectFace(const ConnectInputs& in);

// The disk's diameter, and the side of the square the aura fills.
inline double diskDiameter(bool wide) { return wide ? 156 : 144; }
inline double buttonSide(bool wide) { return diskDiameter(wide) + 64; }

// What a press does, from what the cells hold at the press.
enum class ConnectPress {
  stop,                    // stop at once, dropping a start still pending
  start,                   // start after the debounce
  switchProxyOnThenStart,  // the system proxy on first, then start after the debounce
  explain,                 // connecting is not allowed: tell the user why
};
ConnectPress connectPress(bool running, bool canConnect, bool systemProxyOn);

inline constexpr std::int64_t kConnectDebounceMs = 300;

// ---------------------------------------------------------------------------
// Top bar

struct StatusPill {
  QString icon;     // "" for the spinning ring while connecting
  QString textKey;  // "" for none
  QString tone;     // "muted", "primary" or "error"
  bool spinning = false;
};
StatusPill statusPill(CoreStatus status);

// The question asked before a restart of the engine; empty: a press does nothing.
QString restartPromptKey(CoreStatus status);

// The width the page lays out for: the content width, else the window's, else 800.
double workingWidth(double contentWidth, double windowWidth);
inline bool isWide(double workingWidth) { return workingWidth > 800; }

// The current transfer rates in bytes per second: each sample already is one
// second's traffic, so the newest sample is the rate; zero without samples.
Traffic currentRates(const FixedList<Traffic>* samples);

// ---------------------------------------------------------------------------
// Feature sheet

struct FeatureCard {
  DashboardWidget widget;
  QString titleKey;    // a message key; empty when the title is a fixed text
  QString fixedTitle;  // the title when it is not translated
  QString icon;
  bool toggle = false;  // a switch card (else it opens a page)
  bool info = false;    // a read-only card that shows a value and opens nothing
};

// The cards the Feature sheet shows on a platform, in their declaration order; the
// outbound mode and traffic usage values hold no card of their own.
std::vector<DashboardWidget> featureWidgets(SupportPlatform platform);
// The card of a widget value, none for the values without a quick-option card here.
std::optional<FeatureCard> featureCard(DashboardWidget widget);

// ---------------------------------------------------------------------------
// Daily offers

// The account a daily record belongs to: the e-mail as the user record holds it.
QString checkinKey(const QString& email);
// The notice pop-up's record is kept per trimmed e-mail.
QString noticeScope(const QString& email);
// Whether a subscription that ends at expiredAt (seconds or milliseconds) is still
// running at nowMs and has an end: only then is the check-in offered.
bool checkinAllowed(std::optional<std::int64_t> expiredAt, std::int64_t nowMs);
// "yyyy-MM-dd" of the local date at nowMs.
QString localDateText(std::int64_t nowMs);

inline constexpr std::int64_t kSubscriptionWaitMs = 5000;
inline constexpr std::int64_t kCheckinDelayMs = 800;

}  // namespace qor::dashboard

/*
 * Decides what the dashboard shows and does from plain values: the connect button's face and
 * press, the status pill, widths, feature cards and the check-in rules. The functions keep no
 * state and change nothing; the models read the cells, pass the values in and publish the results.
 * Texts mostly come back as keys and icons as names, leaving the wording and drawing to the view.
 */
#include "dashboard/dashboard_rules.h"

#include <algorithm>

#include <QDateTime>

#include "common/time_ext.h"

namespace qor::dashboard {

// `available` is worked out first because most other fields build on it. For example, initialised,
// allowed and running with the engine not connected gives an available but disabled button,
// opacity 0.78, the running look and a 2400 ms period.
ConnectFace connectFace(const ConnectInputs& in) {
  ConnectFace f;
  f.available = in.initialised && in.canConnect;
  f.enabled = f.available && in.engineConnected;
  f.shownRunning = in.running && f.available;
  f.animating = f.available && in.pageActive;
  if (!f.available)
    f.opacity = in.canConnect ? 0.62 : 0.75;  // still starting, or not allowed
  else
    f.opacity = in.engineConnected ? 1.0 : 0.78;
  if (in.canConnect && f.available)
    f.labelKey = in.running ? QStringLiteral("disconnecting") : QStringLiteral("openConnect");
  // Set even when there is no label, so assistive technology has a name to read. Like the icon it
  // follows `running` itself, not shownRunning.
  f.accessibleKey = in.running ? QStringLiteral("disconnecting") : QStringLiteral("openConnect");
  f.icon = in.running ? QStringLiteral("bolt") : QStringLiteral("rocket_launch");
  f.showReason = !in.canConnect;
  f.look = !f.available ? ConnectLook::unavailable : f.shownRunning ? ConnectLook::running : ConnectLook::ready;
  f.periodMs = f.shownRunning ? 2400 : 3000;
  return f;
}

ConnectPress connectPress(bool running, bool canConnect, bool systemProxyOn) {
  // Tested first so that a running connection can be stopped even when connecting is no longer
  // allowed.
  if (running) return ConnectPress::stop;
  if (!canConnect) return ConnectPress::explain;
  return systemProxyOn ? ConnectPress::start : ConnectPress::switchProxyOnThenStart;
}

StatusPill statusPill(CoreStatus status) {
  switch (status) {
    case CoreStatus::connecting:
      return {QString(), QStringLiteral("connecting"), QStringLiteral("muted"), true};
    case CoreStatus::connected:
      return {QStringLiteral("check"), QString(), QStringLiteral("primary"), false};
    case CoreStatus::disconnected:
      // Leaves the switch so the return below also covers a value outside the enumerators.
      break;
  }
  return {QStringLiteral("refresh"), QStringLiteral("disconnected"), QStringLiteral("error"), false};
}

QString restartPromptKey(CoreStatus status) {
  switch (status) {
    case CoreStatus::connecting:
      // An empty key: there is no restart question while connecting.
      return {};
    case CoreStatus::connected:
      return QStringLiteral("forceRestartCoreTip");
    case CoreStatus::disconnected:
      break;
  }
  return QStringLiteral("restartCoreTip");
}

// Zero or negative counts as not measured yet: (0, 1024) gives 1024 and (0, 0) gives 800, so the
// layout never works with an empty width.
double workingWidth(double contentWidth, double windowWidth) {
  if (contentWidth > 0) return contentWidth;
  if (windowWidth > 0) return windowWidth;
  return 800;
}

Traffic currentRates(const FixedList<Traffic>* samples) {
  // The empty check also guards back(), which is undefined on an empty container.
  if (!samples || samples->empty()) return {};
  return samples->entries().back();
}

std::vector<DashboardWidget> featureWidgets(SupportPlatform platform) {
  std::vector<DashboardWidget> out;
  for (const auto& entry : enumEntries<DashboardWidget>()) {
    const DashboardWidget w = entry.value;
    // These two have no card in featureCard(), so both places must change together.
    if (w == DashboardWidget::outboundMode || w == DashboardWidget::trafficUsage) continue;
    const auto platforms = dashboardWidgetPlatforms(w);
    if (std::find(platforms.begin(), platforms.end(), platform) != platforms.end()) out.push_back(w);
  }
  return out;
}

// The fields are filled by position, and each card sets either a title key or a fixed title. The
// trailing flags are `toggle` and `info`.
std::optional<FeatureCard> featureCard(DashboardWidget widget) {
  switch (widget) {
    case DashboardWidget::tunButton:
      return FeatureCard{widget, QStringLiteral("tun"), {}, QStringLiteral("stacked_line_chart"), true};
    case DashboardWidget::vpnButton:
      // The VPN card's title is the same word in every language.
      return FeatureCard{widget, {}, QStringLiteral("VPN"), QStringLiteral("stacked_line_chart"), true};
    case DashboardWidget::systemProxyButton:
      return FeatureCard{widget, QStringLiteral("systemProxy"), {}, QStringLiteral("shuffle"), true};
    case DashboardWidget::landingProxyButton:
      return FeatureCard{widget, QStringLiteral("landingProxy"), {}, QStringLiteral("swap_calls"), false};
    case DashboardWidget::addedRulesButton:
      return FeatureCard{widget, QStringLiteral("addedRules"), {}, QStringLiteral("rule"), false};
    case DashboardWidget::overrideScriptsButton:
      return FeatureCard{widget, QStringLiteral("overrideScript"), {}, QStringLiteral("code"), false};
    case DashboardWidget::intranetIp:
      return FeatureCard{widget, QStringLiteral("intranetIP"), {}, QStringLiteral("devices"), false, true};
    case DashboardWidget::networkDetection:
      return FeatureCard{widget, QStringLiteral("networkDetection"), {}, QStringLiteral("network_check"), false, true};
    case DashboardWidget::campusNetwork:
      // Its own card: the switch and the line under the title.
      return FeatureCard{widget, QStringLiteral("campusNetworkMode"), {}, QStringLiteral("school"), true};
    case DashboardWidget::outboundMode:
    case DashboardWidget::trafficUsage:
      break;
  }
  return std::nullopt;
}

// Each email gets its own record; without one the bare key is shared.
QString checkinKey(const QString& email) {
  QString key = QStringLiteral("checkin_last_shown_date");
  if (!email.isEmpty()) key += QLatin1Char('_') + email;
  return key;
}

QString noticeScope(const QString& email) { return email.trimmed(); }

bool checkinAllowed(std::optional<std::int64_t> expiredAt, std::int64_t nowMs) {
  // A missing expiry and a zero one both refuse. The comparison below is strict, so the very
  // millisecond of expiry is already too late.
  if (!expiredAt || *expiredAt == 0) return false;
  return nowMs < unixEpochToMillis(*expiredAt);
}

QString localDateText(std::int64_t nowMs) {
  // Qt converts to local time here, so the day turns at local midnight; the first ten characters
  // of the ISO form are yyyy-MM-dd.
  return QDateTime::fromMSecsSinceEpoch(nowMs).toString(Qt::ISODate).left(10);
}

}  // namespace qor::dashboard

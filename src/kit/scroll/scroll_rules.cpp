/*
 * Pure arithmetic on scroll positions, with no state kept between calls. A release is settled by
 * range first, then by speed and direction; following the end depends on the switch before the
 * list comparison; revealing an item computes a target and clamps it last.
 */
#include "kit/scroll/scroll_rules.h"

#include <algorithm>
#include <cmath>

namespace qor::kit {

std::optional<ReleaseSimulation> clampingRelease(const ScrollMetrics& m, double velocity, double toleranceVelocity) {
  if (m.pixels > m.maxExtent || m.pixels < m.minExtent) {
    const double edge = m.pixels > m.maxExtent ? m.maxExtent : m.minExtent;
    // Outward speed is dropped: released at 120 with maxExtent 100, a velocity of 300 becomes 0
    // while -300 is kept.
    return ReleaseSimulation{ReleaseSimulation::Kind::springToEdge, edge, edge, std::min(0.0, velocity)};
  }
  if (std::abs(velocity) < toleranceVelocity) return std::nullopt;
  if (velocity > 0 && m.pixels >= m.maxExtent) return std::nullopt;
  if (velocity < 0 && m.pixels <= m.minExtent) return std::nullopt;
  return ReleaseSimulation{ReleaseSimulation::Kind::fling, m.pixels, m.pixels, velocity};
}

EndMove endMoveFor(bool oldEnable, bool newEnable, bool listsEqual) {
  if (!newEnable) return EndMove::none;
  // Tested before listsEqual, so switching on moves even when the list is unchanged.
  if (!oldEnable) return EndMove::fastToEnd;
  return listsEqual ? EndMove::none : EndMove::tryToEnd;
}

bool sameItems(const QVariantList& a, const QVariantList& b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

double revealOffset(double current, double viewport, double itemStart, double itemEnd, double margin, double minExtent,
                    double maxExtent) {
  for (const double v : {current, viewport, itemStart, itemEnd, margin, minExtent, maxExtent})
    if (!std::isfinite(v)) return current;
  // std::clamp is undefined when its bounds are inverted, so such extents collapse onto minExtent.
  maxExtent = std::max(minExtent, maxExtent);
  margin = std::max(0.0, margin);
  if (itemEnd < itemStart) std::swap(itemStart, itemEnd);
  double next = current;
  const double room = viewport - 2 * margin;
  if (itemEnd - itemStart > room) {
    // Too long to show whole: its start, unless the viewport already lies within it.
    if (current < itemStart - margin || current + viewport > itemEnd + margin) next = itemStart - margin;
  } else if (itemStart - margin < current) {
    next = itemStart - margin;
  } else if (itemEnd + margin > current + viewport) {
    // With current 0, viewport 100, margin 10 and item 150 to 180, this gives 90: the item ends 10
    // short of the viewport's far edge.
    next = itemEnd + margin - viewport;
  }
  return std::clamp(next, minExtent, maxExtent);
}

}  // namespace qor::kit

/*
 * Decides what small controls show and where they move, from the arguments alone. The badge
 * functions build on each other: the form decides whether there is a description, which is then
 * joined to the owner's. The tab and marquee functions handle empty or out-of-range input
 * themselves, so callers need not check first.
 */
#include "kit/controls/control_rules.h"

#include <algorithm>
#include <cmath>

namespace qor::kit {

BadgeForm badgeForm(int count, bool dot) {
  if (count > 0) return BadgeForm::count;
  return dot ? BadgeForm::dot : BadgeForm::none;
}

QString badgeText(int count) {
  if (count <= 0) return {};
  if (count > kBadgeMaxCount) return QString::number(kBadgeMaxCount) + QLatin1Char('+');
  return QString::number(count);
}

QString badgeDescription(int count, bool dot, const QString& label) {
  const BadgeForm form = badgeForm(count, dot);
  if (form == BadgeForm::none) return {};
  if (!label.isEmpty()) return label;
  return form == BadgeForm::count ? QString::number(count) : QString();
}

QString withBadgeDescription(const QString& own, const QString& badge) {
  if (badge.isEmpty()) return own;
  if (own.isEmpty()) return badge;
  return own + QStringLiteral(", ") + badge;
}

int moveTab(int index, int count, TabMove move) {
  if (count <= 0) return -1;
  // An index of -1 counts as the first tab, so next then gives 1.
  const int from = std::clamp(index, 0, count - 1);
  switch (move) {
    case TabMove::previous:
      return std::max(0, from - 1);
    case TabMove::next:
      return std::min(count - 1, from + 1);
    case TabMove::first:
      return 0;
    case TabMove::last:
      return count - 1;
  }
  return from;
}

double revealOffset(double offset, double viewWidth, double contentWidth, double itemStart, double itemWidth,
                    double margin) {
  const double maxOffset = std::max(0.0, contentWidth - viewWidth);
  const double start = itemStart - margin;
  const double end = itemStart + itemWidth + margin;
  double next = offset;
  // Example: view 100, offset 0, item at 150 and 40 wide, margin 10. The end, 200, lies past the
  // view, so the offset becomes 100.
  if (end - start >= viewWidth)
    next = start;
  else if (start < offset)
    next = start;
  else if (end > offset + viewWidth)
    next = end - viewWidth;
  // Near the ends of the row the margin may ask for a scroll beyond the content; the clamp gives
  // up margin instead.
  return std::clamp(next, 0.0, maxOffset);
}

bool marqueeScrolls(double textWidth, double boxWidth, bool shown, bool animated) {
  return shown && animated && boxWidth > 0 && textWidth > boxWidth;
}

int marqueePassMs(double distance, double pixelsPerSecond) {
  // Avoids dividing by zero and keeps the duration positive; 120 pixels at 40 per second take 3000
  // ms.
  if (distance <= 0 || pixelsPerSecond <= 0) return 1;
  return std::max(1, static_cast<int>(std::lround(distance / pixelsPerSecond * 1000.0)));
}

}  // namespace qor::kit

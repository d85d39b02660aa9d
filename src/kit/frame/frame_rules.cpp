/*
 * Computes sizes, positions, animation values and text limits from the arguments alone, without
 * stored state. Popup placement works through placeAlong once per axis, the tab indicator builds
 * on clampTabIndex, and limitEdit combines the two grapheme functions. Animation inputs are
 * clamped to 0..1 before a curve or ramp is evaluated.
 */
#include "kit/frame/frame_rules.h"

#include <algorithm>
#include <cmath>

#include <QTextBoundaryFinder>

#include "kit/motion/curves.h"

namespace qor::kit {

namespace {
constexpr CubicBezier kStandardDecelerate{0.0, 0.0, 0.0, 1.0};
constexpr CubicBezier kEase{0.25, 0.1, 0.25, 1.0};
constexpr double kTabIndicator = 44;

// Position of a box of size `size` that wants to start at `wanted` in an area of
// `extent`, keeping `margin` at the far edge and never starting before 0.
double placeAlong(double wanted, double size, double extent, double margin) {
  // The lower bound is applied last, so the near edge wins when there is too little room: extent
  // 100, margin 16 and size 95 give a limit of -11, and the box starts at 0.
  return std::max(0.0, std::min(wanted, extent - margin - size));
}
}  // namespace

bool isMobileWidth(double width) { return width <= kMobileMaxWidth; }

ViewMode viewModeOf(double width) {
  // Both limits are inclusive: 600 is still mobile and 840 still laptop.
  if (width <= kMobileMaxWidth) return ViewMode::mobile;
  if (width <= kLaptopMaxWidth) return ViewMode::laptop;
  return ViewMode::desktop;
}

DialogBox dialogBox(double w, double h) {
  // A window 320 wide gives 280, one 400 wide gives 300, and one 30 wide gives 0.
  return DialogBox{std::clamp(w - 40, 0.0, 300.0), std::max(0.0, std::min(h - 40, 500.0))};
}

PopupPlacement placePopup(QSizeF area, QSizeF popup, QPointF anchor) {
  // The inner max keeps the upper bound from going below 0, since std::clamp is undefined when its
  // bounds are reversed.
  const double w = std::clamp(popup.width(), 0.0, std::max(0.0, area.width()));
  const double h = std::clamp(popup.height(), 0.0, std::max(0.0, area.height()));
  // The anchor marks the right edge, hence the subtraction of w. In an area 400 wide, a popup of
  // 120 anchored at 390 wants 270 but is held at 264.
  return PopupPlacement{placeAlong(anchor.x() - w, w, area.width(), kPopupEdgeMargin),
                        placeAlong(anchor.y(), h, area.height(), kPopupEdgeMargin), w, h};
}

QPointF popupAnchor(QPointF triggerTopLeft, double insetRight, double insetTop, QPointF offset) {
  return triggerTopLeft + QPointF(insetRight, insetTop) + offset + QPointF(48, -8);
}

int clampTabIndex(int index, int count) {
  if (count <= 0) return -1;
  return std::clamp(index, 0, count - 1);
}

double tabIndicatorLeft(int index, int count, double width) {
  const int s = clampTabIndex(index, count);
  if (s < 0) return 0;
  // count is positive here, because a count of 0 or less has already returned. For width 300,
  // three tabs and index 1, the slot is 100 and the result 128.
  const double slot = width / count;
  return s * slot + (slot - kTabIndicator) / 2;
}

double sideSheetX(double areaWidth, double panelWidth, double t) {
  return areaWidth - panelWidth * kStandardDecelerate.at(std::clamp(t, 0.0, 1.0));
}

int sideSheetBarrierAlpha(double t) { return int(std::lround(138 * kEase.at(std::clamp(t, 0.0, 1.0)))); }

double containerCurve(double t, bool reversing, bool interrupted) {
  t = std::clamp(t, 0.0, 1.0);
  // Closing runs t downwards, so 1 - t is the progress made. The way back thus eases with the same
  // timing as the opening instead of replaying it in reverse.
  if (reversing && !interrupted) return 1 - kFastOutSlowIn.at(1 - t);
  return kFastOutSlowIn.at(t);
}

double containerOpenOpacity(double t, bool reversing, bool interrupted) {
  t = std::clamp(t, 0.0, 1.0);
  // Weights 0.2, 0.2, 0.6 (constant 0, rise, constant 1); mirrored: 0.6, 0.2, 0.2.
  const bool flipped = reversing && !interrupted;
  // Half opacity falls at t = 0.3 normally and at t = 0.7 when flipped.
  const double start = flipped ? 0.6 : 0.2;
  const double end = flipped ? 0.8 : 0.4;
  if (t <= start) return 0;
  if (t >= end) return 1;
  return (t - start) / (end - start);
}

QStringList addKeyword(const QStringList& keywords, const QString& keyword) {
  // Keywords differing only in case count as different and are both kept.
  if (keywords.contains(keyword, Qt::CaseSensitive)) return keywords;
  QStringList out = keywords;
  out.append(keyword);
  return out;
}

QStringList deleteKeyword(const QStringList& keywords, const QString& keyword) {
  QStringList out = keywords;
  const qsizetype at = out.indexOf(keyword);
  if (at >= 0) out.removeAt(at);
  return out;
}

int graphemeCount(const QString& text) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  int count = 0;
  while (finder.toNextBoundary() > 0) ++count;
  return count;
}

QString cutToGraphemes(const QString& text, int max) {
  if (max <= 0) return {};
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  int count = 0;
  qsizetype end = 0;
  while (count < max) {
    const qsizetype next = finder.toNextBoundary();
    // The text ran out before max clusters were found, so it is returned whole.
    if (next < 0) return text;
    end = next;
    ++count;
  }
  return text.left(end);
}

QString limitEdit(const QString& oldText, const QString& newText, int max) {
  if (graphemeCount(newText) <= max) return newText;
  // At the cap the old text is kept rather than cutting the new one, which would push out the tail
  // when typing in the middle. With max 5, "abcd" changed to "abcdxyz" becomes "abcdx", while
  // "abcde" changed to "abXcde" stays "abcde".
  if (graphemeCount(oldText) >= max) return oldText;
  return cutToGraphemes(newText, max);
}

}  // namespace qor::kit

#pragma once
// Scrolling rules: where a released scroll position goes under clamping physics
// that put an out-of-range position back on its edge at once, and when a list that
// follows its end moves there, and where a page scrolls to show the item that took
// focus.

#include <optional>

#include <QVariantList>

namespace qor::kit {

struct ScrollMetrics {
  double pixels = 0;
  double minExtent = 0;
  double maxExtent = 0;
};

struct ReleaseSimulation {
  enum class Kind { springToEdge, fling };
  Kind kind = Kind::fling;
  double start = 0;     // where the simulation starts
  double end = 0;       // the edge a spring settles on (fling: unused)
  double velocity = 0;  // initial velocity
};

inline constexpr double kToleranceVelocity = 1.0 / (0.050 * 60.0);  // pixels per second below which a release rests

// Out of range: a spring that starts and ends on the nearest edge, velocity at most
// 0. Otherwise none when resting or pushing against an edge, else a fling.
std::optional<ReleaseSimulation> clampingRelease(const ScrollMetrics& m, double velocity,
                                                 double toleranceVelocity = kToleranceVelocity);

enum class EndMove { none, tryToEnd, fastToEnd };

// The move a change of a follow-the-end box's configuration asks for: turning it on
// moves fast (user scrolls during that move do not cancel following); a changed
// list while on moves normally; nothing else moves.
EndMove endMoveFor(bool oldEnable, bool newEnable, bool listsEqual);

// Element-wise equality: same length and equal items at every index.
bool sameItems(const QVariantList& a, const QVariantList& b);

// The scroll position that shows the stretch [itemStart, itemEnd] (content
// coordinates) whole in a viewport `viewport` long, with `margin` free on the side
// it comes in from: unchanged when it is already shown with its margins; else the
// nearest position that shows it; a stretch longer than the viewport (less both
// margins) shows its start. Kept within [minExtent, maxExtent].
double revealOffset(double current, double viewport, double itemStart, double itemEnd, double margin, double minExtent,
                    double maxExtent);

}  // namespace qor::kit

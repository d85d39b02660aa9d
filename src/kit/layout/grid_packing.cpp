/*
 * Places grid children against a skyline, the bottom reached so far at each stretch of the width.
 * packGrid keeps one bottom per column and asks gridOrigin for each child's place, while
 * predictGridPositions keeps a contour of free-width stretches and asks nextGridOffset. Both
 * searches take the highest place that is wide enough, then the leftmost, and each placement must
 * raise the skyline before the next search. The slot reordering and the drop spring at the end are
 * separate helpers that share no state with the packing.
 */
#include "kit/layout/grid_packing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qor::kit {

namespace {
// The tolerance is about one whole unit, not just rounding noise: with bottoms {100.5, 100} a
// one-column child stays in column 0 at 100.5.
bool aboutEqual(double a, double b) { return std::abs(a - b) < kGridTolerance; }
constexpr double kInf = std::numeric_limits<double>::infinity();
}  // namespace

// Tries each column bottom as the offset and looks for the first run of `span` columns that end at
// or above it. With bottoms {50, 20, 30} and span 2, 50 fits at column 0, 20 fits nowhere, and 30
// fits at column 1, so the result is {1, 30}. If no run exists, as when span exceeds the column
// count, the offset stays infinite.
GridOrigin gridOrigin(const std::vector<double>& bottoms, int span) {
  const int n = static_cast<int>(bottoms.size());
  GridOrigin best{0, kInf};
  for (int i = 0; i < n; ++i) {
    const double v = bottoms[static_cast<std::size_t>(i)];
    if (v > best.mainAxisOffset || aboutEqual(v, best.mainAxisOffset)) continue;
    int run = 0;
    int runStart = 0;
    for (int j = 0; run < span && j < n && (n - j) >= (span - run); ++j) {
      const double b = bottoms[static_cast<std::size_t>(j)];
      if (b < v || aboutEqual(b, v)) {
        if (++run == span) best = GridOrigin{runStart, v};
      } else {
        run = 0;
        runStart = j + 1;
      }
    }
  }
  return best;
}

GridLayout packGrid(const std::vector<GridCell>& cells, double width, int columns, double cs, double ms,
                    const std::function<double(std::size_t, double)>& heightOf) {
  const int n = std::max(1, columns);
  if (!std::isfinite(width)) width = 0;
  // One column plus its gap; adding cs once makes n columns and n - 1 gaps fill the width. Width
  // 320, cs 10 and 3 columns give 110, so one column is 100 wide and a span of two is 210.
  const double stride = (width + cs) / n;
  std::vector<double> bottoms(static_cast<std::size_t>(n), 0.0);
  GridLayout out;
  out.width = width;
  out.cells.reserve(cells.size());
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // Clamping the span to the column count guarantees that gridOrigin finds a run, since every
    // column is free below the largest bottom.
    const int span = std::clamp(cells[i].crossAxisCellCount, 1, n);
    const double w = span * stride - cs;
    const auto rows = cells[i].mainAxisCellCount;
    // A row is as tall as the column stride, so 2 rows at stride 110 with ms 10 make 210. Without
    // a usable row count or a heightOf function the child gets height 0.
    const double h = (rows && *rows >= 1) ? *rows * stride - ms : (heightOf ? heightOf(i, w) : 0.0);
    const GridOrigin o = gridOrigin(bottoms, span);
    out.cells.push_back(GridPlacement{o.crossAxisIndex * stride, o.mainAxisOffset, w, h});
    // All spanned columns end level, so a gap left above the child in a shorter column is never
    // filled later.
    for (int k = o.crossAxisIndex; k < o.crossAxisIndex + span; ++k)
      bottoms[static_cast<std::size_t>(k)] = o.mainAxisOffset + h + ms;
  }
  out.height = *std::max_element(bottoms.begin(), bottoms.end()) - ms;
  return out;
}

ClampedGridSize clampGridSize(QSizeF computed, QSizeF minimum, QSizeF maximum) {
  // std::clamp is undefined when its upper bound is below its lower one, so a maximum smaller than
  // the minimum is raised to it.
  const QSizeF clamped(std::clamp(computed.width(), minimum.width(), std::max(minimum.width(), maximum.width())),
                       std::clamp(computed.height(), minimum.height(), std::max(minimum.height(), maximum.height())));
  return {clamped, clamped != computed};
}

// The same search as gridOrigin over stretches of uneven width: x0 is where the current free run
// starts and `covered` is how wide it has grown. An infinite y tells the caller that nothing fits.
QPointF nextGridOffset(const std::vector<ContourPoint>& contour, double w, double W) {
  QPointF best(0, kInf);
  for (const auto& candidate : contour) {
    const double v = candidate.bottom;
    if (v > best.y() || aboutEqual(v, best.y())) continue;
    double x0 = 0;
    double covered = 0;
    for (std::size_t j = 0; j < contour.size(); ++j) {
      if (covered >= w) break;
      if (x0 + w > W && !aboutEqual(x0 + w, W)) break;
      const auto& p = contour[j];
      if (p.bottom < v || aboutEqual(p.bottom, v)) {
        covered = p.xEnd - x0;
        if (covered > w || aboutEqual(covered, w)) best = QPointF(x0, v);
      } else {
        x0 = p.xEnd;
        covered = 0;
      }
    }
  }
  return best;
}

std::vector<QPointF> predictGridPositions(double W, double H, double cs, double ms, const std::vector<QSizeF>& sizes) {
  // One stretch over the whole width, free from the top. Points stay ordered by xEnd, which
  // firstAtLeast relies on.
  std::vector<ContourPoint> contour{{W, 0}};
  std::vector<QPointF> positions;
  positions.reserve(sizes.size());
  for (const auto& size : sizes) {
    const QPointF o = nextGridOffset(contour, size.width(), W);
    positions.push_back(o);
    if (!std::isfinite(o.y())) continue;  // nothing fits (wider than the grid): the contour stays
    const double x = o.x();
    // The spacing is stored as part of the occupied area, but capped at the grid's edge. In a grid
    // 320 wide with both spacings 10, a first item of 100 by 50 turns {320, 0} into {110, 60},
    // {320, 0}.
    const double c = std::min(x + size.width() + cs, W);
    const double d = std::min(o.y() + size.height() + ms, H);
    auto firstAtLeast = [&](double value) {
      std::size_t i = 0;
      while (i < contour.size() && contour[i].xEnd < value) ++i;
      return i;
    };
    const std::size_t j = firstAtLeast(x);
    std::size_t k = firstAtLeast(c);
    if (k >= contour.size()) k = contour.size() - 1;  // c never passes W, the last point's end
    const ContourPoint oldK = contour[k];
    // x is either 0 or the end of an existing point, so this changes a point only at x = 0. The
    // zero-width point left there is harmless to the search and survives the erase below.
    if (j != k && contour[j].xEnd != x) contour[j] = ContourPoint{x, contour[j].bottom};
    if (oldK.xEnd == c) {
      contour[k] = ContourPoint{c, d};
    } else {
      contour.insert(contour.begin() + static_cast<std::ptrdiff_t>(k), ContourPoint{c, d});
    }
    // Points strictly between j and k lie wholly under the new item. If a point was inserted at k,
    // the old one moved to k + 1 and keeps the rest of its stretch.
    const std::size_t from = std::min(j + 1, k);
    if (from < k)
      contour.erase(contour.begin() + static_cast<std::ptrdiff_t>(from),
                    contour.begin() + static_cast<std::ptrdiff_t>(k));
  }
  return positions;
}

// Reads from `order` and writes to `next`, so shifted entries are not overwritten before they are
// read. Moving 3 from slot 3 to slot 1 in {0, 1, 2, 3} gives {0, 3, 1, 2}; a slot out of range
// returns the order unchanged.
std::vector<int> moveInSlotOrder(const std::vector<int>& order, int from, int to, int dragged) {
  std::vector<int> next = order;
  const int n = static_cast<int>(order.size());
  if (from < 0 || from >= n || to < 0 || to >= n) return next;
  auto at = [](std::vector<int>& v, int i) -> int& { return v[static_cast<std::size_t>(i)]; };
  if (to < from) {
    for (int s = to + 1; s <= from; ++s) at(next, s) = order[static_cast<std::size_t>(s - 1)];
  } else if (to > from) {
    for (int s = from; s < to; ++s) at(next, s) = order[static_cast<std::size_t>(s + 1)];
  }
  at(next, to) = dragged;
  return next;
}

// x() and dx() divide by omegaD_, so the arguments must give a damping ratio below 1.
SpringSimulation::SpringSimulation(double mass, double stiffness, double damping, double distanceTolerance,
                                   double velocityTolerance)
    : zeta_(damping / (2 * std::sqrt(mass * stiffness))),
      omega_(std::sqrt(stiffness / mass)),
      omegaD_(omega_ * std::sqrt(std::max(0.0, 1 - zeta_ * zeta_))),
      distanceTol_(distanceTolerance),
      velocityTol_(velocityTolerance) {}

// Under-damped from rest at 0 towards 1 (the drop spring's damping ratio is about 0.67).
double SpringSimulation::x(double t) const {
  const double decay = std::exp(-zeta_ * omega_ * t);
  return 1 - decay * (std::cos(omegaD_ * t) + zeta_ * omega_ / omegaD_ * std::sin(omegaD_ * t));
}

// The exact derivative of x(): the cosine terms cancel and leave a single sine, which is 0 at t =
// 0.
double SpringSimulation::dx(double t) const {
  const double decay = std::exp(-zeta_ * omega_ * t);
  return decay * (omega_ * omega_ / omegaD_) * std::sin(omegaD_ * t);
}

// Both tests are needed: the spring passes through 1 at speed, and it stands still for an instant
// at the peak of its overshoot, about 1.06 for the drop spring.
bool SpringSimulation::isDone(double t) const {
  return std::abs(x(t) - 1) < distanceTol_ && std::abs(dx(t)) < velocityTol_;
}

SpringSimulation dropSpring() { return SpringSimulation(1, 180, 18); }

}  // namespace qor::kit

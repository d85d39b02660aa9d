#pragma once
// The donut chart's maths: shares on a logarithmic scale between two lists, and the
// arcs of the ring for an area, with a fixed gap between neighbouring segments.

#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <vector>

namespace qor::kit {

// One segment as the caller gives it; the ring weighs it as value + 1, so a segment
// with nothing in it still shows.
struct DonutSegment {
  double value = 0;
  QColor color;
  double weight() const { return value + 1; }
  bool operator==(const DonutSegment&) const = default;
};

double donutLogScale(double v);      // 0 below 0.1, else log10(v) + 1
double donutExpTransform(double l);  // its inverse; 0 for l <= 0

// The weights shown at `progress` (0..1) of the change from `from` to `to`; lists of
// different lengths are not animated: `to`'s weights at once.
std::vector<double> donutWeights(const std::vector<DonutSegment>& from, const std::vector<DonutSegment>& to,
                                 double progress);

struct DonutArc {
  double startRadians = 0;  // 0 points right, growing clockwise on screen
  double sweepRadians = 0;
  QColor color;
};

struct DonutRing {
  QPointF centre;
  double diameter = 0;  // of the stroke's centre line
  double stroke = 0;
  double gap = 0;
  std::vector<DonutArc> arcs;  // empty: nothing is drawn
};

DonutRing donutRing(QSizeF area, double stroke, const std::vector<double>& weights, const std::vector<QColor>& colors);

}  // namespace qor::kit

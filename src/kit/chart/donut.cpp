#include "kit/chart/donut.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace qor::kit {

double donutLogScale(double v) { return v < 0.1 ? 0.0 : std::log10(v) + 1; }

double donutExpTransform(double l) { return l <= 0 ? 0.0 : std::pow(10.0, l - 1); }

std::vector<double> donutWeights(const std::vector<DonutSegment>& from, const std::vector<DonutSegment>& to,
                                 double progress) {
  std::vector<double> out;
  out.reserve(to.size());
  const bool animate = from.size() == to.size();
  for (std::size_t i = 0; i < to.size(); ++i) {
    const double n = to[i].weight();
    if (!animate || progress >= 1) {
      out.push_back(n);
      continue;
    }
    const double o = from[i].weight();
    const double l = donutLogScale(o) + (donutLogScale(n) - donutLogScale(o)) * std::clamp(progress, 0.0, 1.0);
    out.push_back(donutExpTransform(l));
  }
  return out;
}

DonutRing donutRing(QSizeF area, double stroke, const std::vector<double>& weights, const std::vector<QColor>& colors) {
  DonutRing ring;
  ring.centre = QPointF(area.width() / 2, area.height() / 2);
  ring.stroke = stroke;
  const double r = std::min(area.width(), area.height()) / 2;
  ring.diameter = 2 * (r - stroke / 2);
  // Too small for the stroke: no real gap angle exists, so nothing is drawn.
  if (!(ring.diameter > stroke) || weights.empty()) return ring;
  ring.gap = 2 * std::asin(stroke / ring.diameter) * 1.2;
  const double total = std::accumulate(weights.begin(), weights.end(), 0.0);
  if (!(total > 0)) return ring;
  const double room = 2 * std::numbers::pi - static_cast<double>(weights.size()) * ring.gap;
  if (!(room > 0)) return ring;
  double a = -std::numbers::pi / 2 + ring.gap / 2;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    const double sweep = weights[i] / total * room;
    if (!(sweep > 0)) continue;
    ring.arcs.push_back(DonutArc{a, sweep, i < colors.size() ? colors[i] : QColor()});
    a += sweep + ring.gap;
  }
  return ring;
}

}  // namespace qor::kit

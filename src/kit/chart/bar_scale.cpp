#include "kit/chart/bar_scale.h"

#include <algorithm>
#include <cmath>

namespace qor::kit {

double niceStep(double rough) {
  if (!std::isfinite(rough) || rough <= 0) return 1;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (const double m : {1.0, 2.0, 5.0, 10.0}) {
    // Rounding noise must not push an exact 2 × 10^k up to 5 × 10^k.
    if (m * power >= rough * (1 - 1e-12)) return m * power;
  }
  return 10 * power;
}

BarScale barScale(double largest, BarUnit unit, int targetTicks) {
  targetTicks = std::max(1, targetTicks);
  if (!std::isfinite(largest) || largest <= 0) largest = unit == BarUnit::bytes ? 1024 : 1;
  double base = 1;
  // The units the traffic format names go up to TB.
  if (unit == BarUnit::bytes)
    while (largest / base >= 1024 && base < 1099511627776.0) base *= 1024;
  double step = niceStep(largest / base / targetTicks) * base;
  if (unit == BarUnit::bytes) step = std::max(step, 1.0);
  const double steps = std::ceil(largest / step * (1 - 1e-12));
  BarScale scale;
  scale.step = step;
  scale.max = std::max(1.0, steps) * step;
  for (int i = 0; i <= static_cast<int>(std::max(1.0, steps)); ++i) scale.ticks.push_back(i * step);
  return scale;
}

double barFraction(double value, double max) {
  if (!std::isfinite(value) || !std::isfinite(max) || value <= 0 || max <= 0) return 0;
  return std::min(1.0, value / max);
}

}  // namespace qor::kit

#pragma once
// The value axis of a bar chart: a top that is a round number just above the
// largest bar, and evenly spaced ticks from zero up to it. Byte counts get steps
// that are round in their own unit (KB, MB, GB ...), so the tick labels read
// 0, 512MB, 1GB, 1.5GB rather than 0, 536870912, ...

#include <vector>

namespace qor::kit {

enum class BarUnit { number, bytes };

struct BarScale {
  double max = 1;             // the value at the top of the plot; always above 0
  double step = 1;            // between neighbouring ticks
  std::vector<double> ticks;  // 0, step, 2 step ... max
};

// The smallest of 1, 2 and 5 times a power of ten that is at least `rough` (above 0).
double niceStep(double rough);

// The axis for bars whose largest value is `largest`, with about `targetTicks`
// steps (at least 1). Nothing to show (0, negative or not finite) gives an axis up
// to one unit: 1, or 1 KB for bytes. A byte step is at least one byte.
BarScale barScale(double largest, BarUnit unit, int targetTicks = 4);

// How much of the plot's height a value fills: 0 to 1; negative and non-finite
// values fill nothing.
double barFraction(double value, double max);

}  // namespace qor::kit

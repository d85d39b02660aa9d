/*
 * Pure index and width arithmetic for a grid filled row by row, with no state between calls. The
 * column count from gridColumns is meant to feed both gridCellWidth and gridMove, which each raise
 * a count below 1 to 1.
 */
#include "kit/layout/grid_rules.h"

#include <algorithm>
#include <cmath>

namespace qor::kit {

int gridColumns(double width, double minCellWidth, int maxColumns) {
  if (!std::isfinite(width) || !std::isfinite(minCellWidth) || width <= 0 || minCellWidth <= 0) return 1;
  const double fit = std::floor(width / minCellWidth);
  // The limit is tested while the value is still a double, because casting one too large for an
  // int is undefined.
  int columns = fit >= 1e6 ? 1000000 : std::max(1, static_cast<int>(fit));
  if (maxColumns > 0) columns = std::min(columns, maxColumns);
  return columns;
}

double gridCellWidth(double width, int columns) {
  if (!std::isfinite(width) || width <= 0) return 1;
  return std::max(1.0, std::floor(width / std::max(1, columns)));
}

std::optional<int> gridMove(int index, int count, int columns, GridKey key) {
  if (count <= 0) return std::nullopt;
  // Comes before the key is looked at, so any key starts at the first cell.
  if (index < 0 || index >= count) return 0;
  columns = std::max(1, columns);
  const int row = index / columns;
  const int lastRow = (count - 1) / columns;
  switch (key) {
    case GridKey::left:
      if (index % columns == 0) return std::nullopt;
      return index - 1;
    case GridKey::right:
      if (index % columns == columns - 1 || index + 1 >= count) return std::nullopt;
      return index + 1;
    case GridKey::up:
      if (row == 0) return std::nullopt;
      return index - columns;
    case GridKey::down:
      if (row == lastRow) return std::nullopt;
      // With 8 cells in 3 columns, Down from 5 aims at 8 and lands on 7.
      return std::min(index + columns, count - 1);
    case GridKey::nextRow:
      if (row == lastRow) return std::nullopt;
      // Always a valid index, since a row below the last one has a full row's start after it.
      return (row + 1) * columns;
    case GridKey::previousRow:
      if (row == 0) return std::nullopt;
      return (row - 1) * columns;
  }
  return std::nullopt;
}

}  // namespace qor::kit

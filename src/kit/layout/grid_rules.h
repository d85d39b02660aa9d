#pragma once
// The rules of a virtualised grid of equal cells: how many columns a width holds,
// how wide each column is, and where a key moves the current cell. A list is the
// same grid with one column.

#include <optional>

namespace qor::kit {

// As many columns as fit at least `minCellWidth` wide; at least one, and at most
// `maxColumns` when that is above 0. A width or minimum that is not a positive finite
// number counts as one column.
int gridColumns(double width, double minCellWidth, int maxColumns = 0);

// The width of each of `columns` columns: the width shared equally, rounded down to
// a whole pixel so that the view's own floor(width / cellWidth) finds the same
// column count again. Never below one pixel.
double gridCellWidth(double width, int columns);

enum class GridKey { left, right, up, down, nextRow, previousRow };

// The cell a key makes current, or none when the key leaves the grid (focus moves
// on to what is around it). Left and Right stay within the row; Down from the row
// above a shorter last row goes to that row's last cell; the row keys (Tab and
// Shift+Tab) go to the first cell of the next or previous row. A current index
// outside the list (nothing current yet) makes the first cell current.
std::optional<int> gridMove(int index, int count, int columns, GridKey key);

}  // namespace qor::kit

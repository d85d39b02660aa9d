#pragma once
// Packing of a masonry grid: children go, in list order, to the highest place where
// enough adjacent columns are free; and the same packing predicted from measured
// sizes for an editable grid's new order, without laying anything out again.

#include <QPointF>
#include <QSizeF>
#include <functional>
#include <optional>
#include <vector>

namespace qor::kit {

// Two offsets closer than this count as equal, so a short column that is lower by
// rounding noise does not pull a child away from the column tried first.
inline constexpr double kGridTolerance = 1.0000000001;

struct GridCell {
  int crossAxisCellCount = 1;            // columns spanned; below 1 counts as 1
  std::optional<int> mainAxisCellCount;  // rows spanned; absent (or below 1): own height
};

struct GridOrigin {
  int crossAxisIndex = 0;
  double mainAxisOffset = 0;
};

struct GridPlacement {
  double x = 0, y = 0, width = 0, height = 0;
};

struct GridLayout {
  std::vector<GridPlacement> cells;
  double width = 0;
  double height = 0;  // largest column bottom minus the row spacing (negative when empty)
};

// Where a child spanning `span` columns goes on these column bottoms.
GridOrigin gridOrigin(const std::vector<double>& bottoms, int span);

// `heightOf(i, width)` is child i's own height at that width (only asked for
// children without a row count). A column count below 1 is taken as 1 and a width
// that is not finite as 0.
GridLayout packGrid(const std::vector<GridCell>& cells, double width, int columns, double crossAxisSpacing,
                    double mainAxisSpacing, const std::function<double(std::size_t, double)>& heightOf);

struct ClampedGridSize {
  QSizeF size;
  bool overflow = false;  // the computed size did not fit: painting is clipped
};
ClampedGridSize clampGridSize(QSizeF computed, QSizeF minimum, QSizeF maximum);

// The prediction: the top-left of each slot when items of these measured sizes are
// packed in slot order into a grid W wide and at most H high.
std::vector<QPointF> predictGridPositions(double width, double height, double crossAxisSpacing, double mainAxisSpacing,
                                          const std::vector<QSizeF>& sizes);

// One point of the prediction's contour: the stretch up to `xEnd` is free below `bottom`.
struct ContourPoint {
  double xEnd = 0;
  double bottom = 0;
};
QPointF nextGridOffset(const std::vector<ContourPoint>& contour, double itemWidth, double gridWidth);

// The dragged item (committed index `dragged`) taken out of slot `from` and put into
// slot `to`; the others between close up.
std::vector<int> moveInSlotOrder(const std::vector<int>& order, int from, int to, int dragged);

// The drop's spring, from 0 to 1 with no starting velocity.
class SpringSimulation {
 public:
  SpringSimulation(double mass, double stiffness, double damping, double distanceTolerance = 0.001,
                   double velocityTolerance = 0.01);
  double x(double seconds) const;
  double dx(double seconds) const;
  bool isDone(double seconds) const;

 private:
  double zeta_, omega_, omegaD_;
  double distanceTol_, velocityTol_;
};

// The editable grid's drop spring: mass 1, stiffness 180, damping 18.
SpringSimulation dropSpring();

}  // namespace qor::kit

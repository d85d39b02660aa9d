#pragma once
// The outline of the loading indicator's star: rounded points and valleys around
// the centre of a painting area, for a possibly fractional number of points.

#include <QPainterPath>
#include <QSizeF>
#include <QString>

namespace qor::kit {

struct StarShape {
  double points = 5;
  double innerRadiusRatio = 0.8;
  double pointRounding = 0.5;
  double valleyRounding = 0.1;
  double squash = 0.5;
  double rotation = 0;  // degrees
};

// The closed outline, inside the rectangle (0,0)-(size).
QPainterPath starPath(const StarShape& shape, QSizeF size);
// The same outline as SVG path data ("M x y L ... Z") for a QML PathSvg.
QString starSvgPath(const StarShape& shape, QSizeF size);

}  // namespace qor::kit

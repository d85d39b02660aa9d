#pragma once
// A positioner that wraps its children into lines, left to right, and stands each
// line centred across its width (the group menu's names). A child that is hidden or
// has no size takes no place.

#include <vector>

#include <QPointF>
#include <QQuickItem>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

namespace qor::dashboard {

struct CentredLines {
  std::vector<QPointF> positions;  // one per size, in order
  double height = 0;               // of all lines and the spacing between them
};

// Where items of the given sizes stand: a line takes items while they fit the width
// with `spacing` between them (an item wider than the width stands alone, at 0); the
// line is centred, its items at its top; lines are `lineSpacing` apart.
CentredLines centredLines(const std::vector<QSizeF>& sizes, double width, double spacing, double lineSpacing);

class CentredFlow : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)

 public:
  explicit CentredFlow(QQuickItem* parent = nullptr);
  qreal spacing() const { return spacing_; }
  void setSpacing(qreal spacing);
  // Lays out now instead of at the next polish.
  Q_INVOKABLE void forceLayout() { updatePolish(); }

 signals:
  void spacingChanged();

 protected:
  void updatePolish() override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  qreal spacing_ = 0;
};

}  // namespace qor::dashboard

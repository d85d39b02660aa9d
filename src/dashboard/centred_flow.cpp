/*
 * Lays out child items in centred lines. centredLines does the arithmetic on sizes alone;
 * CentredFlow collects the visible children, applies the positions and reports the total as its
 * implicit height. Changes only request a polish, so several in one frame lead to one layout.
 */
#include "dashboard/centred_flow.h"

#include <algorithm>

namespace qor::dashboard {

CentredLines centredLines(const std::vector<QSizeF>& sizes, double width, double spacing, double lineSpacing) {
  CentredLines out;
  out.positions.resize(sizes.size());
  double top = 0;
  std::size_t first = 0;
  while (first < sizes.size()) {
    // The line: as many items as fit, at least one.
    std::size_t end = first + 1;
    double used = sizes[first].width();
    // The tiny tolerance keeps rounding from wrapping an exact fit. With width 100, spacing 10 and
    // three items 40 wide, two fit (90) and start at 5 and 55; the third stands alone at 30.
    while (end < sizes.size() && used + spacing + sizes[end].width() <= width + 1e-9) {
      used += spacing + sizes[end].width();
      ++end;
    }
    double x = std::max(0.0, (width - used) / 2);
    double lineHeight = 0;
    for (std::size_t i = first; i < end; ++i) {
      out.positions[i] = QPointF(x, top);
      x += sizes[i].width() + spacing;
      lineHeight = std::max(lineHeight, sizes[i].height());
    }
    // Set before lineSpacing is added, so the last line leaves no trailing gap.
    out.height = top + lineHeight;
    top = out.height + lineSpacing;
    first = end;
  }
  return out;
}

CentredFlow::CentredFlow(QQuickItem* parent) : QQuickItem(parent) {}

void CentredFlow::setSpacing(qreal spacing) {
  if (spacing == spacing_) return;
  spacing_ = spacing;
  polish();
  emit spacingChanged();
}

void CentredFlow::itemChange(ItemChange change, const ItemChangeData& data) {
  if (change == ItemChildAddedChange) {
    connect(data.item, &QQuickItem::widthChanged, this, &QQuickItem::polish);
    connect(data.item, &QQuickItem::heightChanged, this, &QQuickItem::polish);
    connect(data.item, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
    polish();
  } else if (change == ItemChildRemovedChange) {
    // A removed child may live on under another parent; its changes must no longer trigger a
    // layout here.
    disconnect(data.item, nullptr, this, nullptr);
    polish();
  }
  QQuickItem::itemChange(change, data);
}

void CentredFlow::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  // Height does not affect the wrapping, and updatePolish itself changes the implicit height, so
  // reacting to height would only cause needless layouts.
  if (newGeometry.width() != oldGeometry.width()) polish();
  QQuickItem::geometryChange(newGeometry, oldGeometry);
}

void CentredFlow::updatePolish() {
  std::vector<QQuickItem*> items;
  std::vector<QSizeF> sizes;
  for (QQuickItem* child : childItems()) {
    // As Qt's positioners: what is hidden or has no size takes no place (the Repeater).
    if (!child->isVisible() || child->width() <= 0 || child->height() <= 0) continue;
    items.push_back(child);
    sizes.push_back(child->size());
  }
  const CentredLines lines = centredLines(sizes, width(), spacing_, spacing_);
  for (std::size_t i = 0; i < items.size(); ++i) items[i]->setPosition(lines.positions[i]);
  setImplicitHeight(lines.height);
}

}  // namespace qor::dashboard

#pragma once
// The kit's painted and laid-out C++ items: the masonry grid, the editable grid's
// state, the colour wheel, the donut chart, the card's colour rules and the emoji text.

#include <QColor>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

#include "common/debouncer.h"
#include "kit/chart/donut.h"
#include "kit/color/palette_wheel.h"

namespace qor::kit {

// The spans of one child of a PackedGrid: `GridItem.crossAxisCellCount: 2`.
class GridItemAttached : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(int crossAxisCellCount READ crossAxisCellCount WRITE setCrossAxisCellCount NOTIFY changed)
  // 0 (the default) leaves the child its own height.
  Q_PROPERTY(int mainAxisCellCount READ mainAxisCellCount WRITE setMainAxisCellCount NOTIFY changed)
 public:
  using QObject::QObject;
  int crossAxisCellCount() const { return cross_; }
  void setCrossAxisCellCount(int v);
  int mainAxisCellCount() const { return main_; }
  void setMainAxisCellCount(int v);
 signals:
  void changed();

 private:
  int cross_ = 1;
  int main_ = 0;
};

class GridItem : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Only attached")
  QML_ATTACHED(qor::kit::GridItemAttached)
 public:
  static GridItemAttached* qmlAttachedProperties(QObject* object) { return new GridItemAttached(object); }
};

// Lays its children out in equal columns, each at the highest free place.
class PackedGrid : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int crossAxisCount READ crossAxisCount WRITE setCrossAxisCount NOTIFY layoutChanged)
  Q_PROPERTY(qreal mainAxisSpacing READ mainAxisSpacing WRITE setMainAxisSpacing NOTIFY layoutChanged)
  Q_PROPERTY(qreal crossAxisSpacing READ crossAxisSpacing WRITE setCrossAxisSpacing NOTIFY layoutChanged)
  Q_PROPERTY(bool overflow READ overflow NOTIFY layoutChanged)
 public:
  explicit PackedGrid(QQuickItem* parent = nullptr);
  int crossAxisCount() const { return columns_; }
  void setCrossAxisCount(int n);
  qreal mainAxisSpacing() const { return ms_; }
  void setMainAxisSpacing(qreal v);
  qreal crossAxisSpacing() const { return cs_; }
  void setCrossAxisSpacing(qreal v);
  bool overflow() const { return overflow_; }
  // Lays out now (instead of at the next polish), so callers can measure at once.
  Q_INVOKABLE void forceLayout();
  // Where each slot's item would sit if the children, at their present sizes, were
  // shown in `order` (committed indexes in slot order), without laying out again.
  Q_INVOKABLE QVariantList positionsFor(const QVariantList& order) const;
 signals:
  void layoutChanged();

 protected:
  void updatePolish() override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  void watch(QQuickItem* child);
  std::vector<QQuickItem*> cells() const;
  int columns_ = 1;
  qreal ms_ = 0, cs_ = 0;
  bool overflow_ = false;
  bool laying_ = false;
};

// The editable grid's order while an entry is dragged or deleted. Committed indexes
// refer to the list as the caller last received it; slots are places in the preview.
class EditableGridState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int count READ count WRITE setCount NOTIFY countChanged)
  Q_PROPERTY(QVariantList order READ orderList NOTIFY orderChanged)
  Q_PROPERTY(int dragIndex READ dragIndex NOTIFY dragChanged)
  Q_PROPERTY(int targetIndex READ targetIndex NOTIFY orderChanged)
  // A drop flying in or a delete sliding: the grid takes no drags or close presses.
  Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
  Q_PROPERTY(int reorderDelay READ reorderDelay WRITE setReorderDelay NOTIFY countChanged)
 public:
  explicit EditableGridState(QObject* parent = nullptr);
  int count() const { return count_; }
  void setCount(int n);
  QVariantList orderList() const;
  const std::vector<int>& order() const { return order_; }
  int dragIndex() const { return drag_; }
  int targetIndex() const { return target_; }
  bool busy() const { return busy_; }
  int reorderDelay() const { return delayMs_; }
  void setReorderDelay(int ms) { delayMs_ = ms; }

  // False (and nothing starts) while busy.
  Q_INVOKABLE bool dragStarted(int index);
  // The drag entered the entry of committed index `index`: the preview follows after
  // the reorder delay, unless another entry is entered or the drag ends first.
  Q_INVOKABLE void hoverEntered(int index);
  // The slot the dragged item now previews; moves the other entries.
  void previewOver(int index);
  // The drop: the committed order for the caller (dragged item at its target), or
  // an empty list when no drag was going on. The grid is busy until finish().
  Q_INVOKABLE QVariantList drop();
  // A close press: the order without that index; empty while busy.
  Q_INVOKABLE QVariantList remove(int index);
  // The animation of a drop or delete ended; `committed` says whether the new list was
  // taken. Back to idle.
  Q_INVOKABLE void finish();
 signals:
  void countChanged();
  void orderChanged();
  void dragChanged();
  void busyChanged();

 private:
  void resetOrder();
  void setBusy(bool b);
  int count_ = 0;
  std::vector<int> order_;
  int drag_ = -1;
  int target_ = -1;
  bool busy_ = false;
  int delayMs_ = 300;
  Debouncer debouncer_;
};

// Progress from 0 to 1 along the drop spring, ticking on the application clock;
// `finished` comes once, when the spring has settled, and not after stop().
class SpringProgress : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(qreal value READ value NOTIFY valueChanged)
  Q_PROPERTY(bool running READ running NOTIFY runningChanged)
 public:
  explicit SpringProgress(QObject* parent = nullptr);
  ~SpringProgress() override;
  qreal value() const { return value_; }
  bool running() const { return timer_ != 0; }
  Q_INVOKABLE void start();
  Q_INVOKABLE void stop();
 signals:
  void valueChanged();
  void runningChanged();
  void finished();

 private:
  void tick();
  qreal value_ = 0;
  std::int64_t startedMs_ = 0;
  std::uint64_t timer_ = 0;
};

// The colour wheel. `color` is the caller's; every accepted gesture step writes it,
// with its alpha kept.
class PaletteWheel : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
  Q_PROPERTY(qreal hue READ hue NOTIFY stateChanged)
  Q_PROPERTY(qreal saturation READ saturation NOTIFY stateChanged)
  Q_PROPERTY(qreal value READ value NOTIFY stateChanged)
 public:
  explicit PaletteWheel(QQuickItem* parent = nullptr);
  QColor color() const { return color_; }
  void setColor(const QColor& c);
  qreal hue() const { return gesture_.hsv().hue; }
  qreal saturation() const { return gesture_.hsv().saturation; }
  qreal value() const { return gesture_.hsv().value; }
  void paint(QPainter* painter) override;
 signals:
  void colorChanged();
  void stateChanged();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void changed();
  QColor color_;
  PaletteGesture gesture_;
  bool started_ = false;  // the thumbs follow the first colour only
};

// The ring of shares. `segments`: a list of {value, color}; a new list animates from
// the previous one while `progress` runs from 0 to 1.
class DonutChartItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantList segments READ segments WRITE setSegments NOTIFY segmentsChanged)
  Q_PROPERTY(qreal progress READ progress WRITE setProgress NOTIFY progressChanged)
  Q_PROPERTY(qreal strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY progressChanged)
  Q_PROPERTY(int arcCount READ arcCount NOTIFY progressChanged)
 public:
  explicit DonutChartItem(QQuickItem* parent = nullptr);
  QVariantList segments() const { return raw_; }
  void setSegments(const QVariantList& list);
  qreal progress() const { return progress_; }
  void setProgress(qreal p);
  qreal strokeWidth() const { return stroke_; }
  void setStrokeWidth(qreal s);
  int arcCount() const;
  void paint(QPainter* painter) override;
 signals:
  void segmentsChanged();
  void progressChanged();

 private:
  DonutRing ring() const;
  QVariantList raw_;
  std::vector<DonutSegment> old_, new_;
  qreal progress_ = 1;
  qreal stroke_ = 10;
};

// The star behind an empty-state drawing.
class StarShapeItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(qreal points MEMBER points_ NOTIFY shapeChanged)
  Q_PROPERTY(qreal innerRadiusRatio MEMBER inner_ NOTIFY shapeChanged)
  Q_PROPERTY(qreal pointRounding MEMBER pointRounding_ NOTIFY shapeChanged)
  Q_PROPERTY(qreal valleyRounding MEMBER valleyRounding_ NOTIFY shapeChanged)
  Q_PROPERTY(qreal starRotation MEMBER rotation_ NOTIFY shapeChanged)
  Q_PROPERTY(qreal squash MEMBER squash_ NOTIFY shapeChanged)
  Q_PROPERTY(QColor color MEMBER color_ NOTIFY shapeChanged)
 public:
  explicit StarShapeItem(QQuickItem* parent = nullptr);
  void paint(QPainter* painter) override;
 signals:
  void shapeChanged();

 private:
  qreal points_ = 5, inner_ = 0.8, pointRounding_ = 0.5, valleyRounding_ = 0.1, rotation_ = 0, squash_ = 0.5;
  QColor color_;
};

// Rules of the card and the small display pieces, for QML.
class CardRules : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
 public:
  using QObject::QObject;
  // {role, alpha} of the card's border (role empty: none), background and foreground.
  Q_INVOKABLE QVariantMap border(bool filled, bool selected, bool error, bool active) const;
  Q_INVOKABLE QVariantMap background(bool filled, bool selected, bool enabled) const;
  Q_INVOKABLE QVariantMap foreground(bool selected, bool error, bool enabled) const;
  // The emoji runs as rich text in the emoji font.
  Q_INVOKABLE QString emojiRichText(const QString& text) const;
  // Whether the text holds an emoji, that is, needs rich text for the emoji font.
  Q_INVOKABLE bool hasEmoji(const QString& text) const;
  // Which corners of a row in a group are round: {top, bottom, divider}; position
  // 0 start, 1 middle, 2 end, 3 start and end.
  Q_INVOKABLE QVariantMap rowShape(int position, bool error) const;
  // The place of row i of n in its group, in the numbering above.
  Q_INVOKABLE int sectionPosition(int index, int count) const;
  // An asset's SVG with its placeholder colours replaced by the scheme's.
  Q_INVOKABLE QString themedSvg(const QString& svg, const QColor& secondaryContainer, const QColor& primary,
                                const QColor& surface, const QColor& outlineVariant) const;
  Q_INVOKABLE QString themedSvgUrl(const QString& path, const QColor& secondaryContainer, const QColor& primary,
                                   const QColor& surface, const QColor& outlineVariant) const;
};

}  // namespace qor::kit

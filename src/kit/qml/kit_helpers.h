#pragma once
// The kit's small QML singletons: colour and text-style helpers, motion curves,
// icon glyphs, scrolling rules and the page traversal. Each holds no state of its
// own; the rules live in the plain C++ next to them.

#include <QColor>
#include <QFont>
#include <QObject>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace qor::kit {

// The colour t of the way from a to b, each channel and alpha alike (t clamped to 0..1).
QColor mixColors(const QColor& a, const QColor& b, qreal t);

class ColorExtQml : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(ColorExt)
  QML_SINGLETON
 public:
  using QObject::QObject;
  // The fixed-alpha getters: opacity(c, 10) is alpha 15, as the table says.
  Q_INVOKABLE QColor opacity(const QColor& c, int step) const;
  Q_INVOKABLE QColor withAlpha(const QColor& c, int alpha) const;
  Q_INVOKABLE QColor darken(const QColor& c, int amount = 10) const;
  // Towards white on a dark theme, towards black on a light one.
  Q_INVOKABLE QColor blendDarken(const QColor& c, qreal amount) const;
  Q_INVOKABLE QString hex(const QColor& c) const;
  // mixColors for the views.
  Q_INVOKABLE QColor mix(const QColor& a, const QColor& b, qreal t) const;
};

class TextStyleExtQml : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(TextStyleExt)
  QML_SINGLETON
 public:
  using QObject::QObject;
  Q_INVOKABLE QColor toLight(const QColor& c) const;
  Q_INVOKABLE QColor toLighter(const QColor& c) const;
  Q_INVOKABLE QFont toBold(QFont f) const;
  Q_INVOKABLE QFont toSoftBold(QFont f) const;
  Q_INVOKABLE QFont toJetBrainsMono(QFont f) const;
  Q_INVOKABLE QFont adjustSize(QFont f) const;
};

class MotionQml : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(Motion)
  QML_SINGLETON
 public:
  using QObject::QObject;
  Q_INVOKABLE qreal curve(const QString& name, qreal t) const;
};

class IconsQml : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(Icons)
  QML_SINGLETON
 public:
  using QObject::QObject;
  // The glyph of a picture name ("bolt", "rocket", "globe", ...); empty when the
  // font has none.
  Q_INVOKABLE QString glyph(const QString& name) const;
  Q_INVOKABLE bool has(const QString& name) const;
};

class ScrollRulesQml : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(ScrollRules)
  QML_SINGLETON
 public:
  enum Move { None, TryToEnd, FastToEnd };
  Q_ENUM(Move)
  using QObject::QObject;
  Q_INVOKABLE int endMove(bool oldEnable, bool newEnable, const QVariant& oldList, const QVariant& newList) const;
  // Where a position that the content left out of range is put at once.
  Q_INVOKABLE qreal clampToExtent(qreal pixels, qreal minExtent, qreal maxExtent) const;
  // Where a scrolling area goes to show [itemStart, itemEnd] whole, `margin` clear.
  Q_INVOKABLE qreal revealY(qreal contentY, qreal viewport, qreal itemStart, qreal itemEnd, qreal margin, qreal minY,
                            qreal maxY) const;
};

class FocusTraversalQml : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(FocusTraversal)
  QML_SINGLETON
 public:
  enum Direction { Up, Down, Left, Right };
  Q_ENUM(Direction)
  using QObject::QObject;
  // Moves keyboard focus from `focused` the way the page traversal policy says;
  // false when focus stays.
  Q_INVOKABLE bool move(QQuickItem* focused, int direction) const;
};

// The loading indicator's star, painted in its own layer; repaints only when the
// number of points or the colour changes.
class StarPainter : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(qreal points READ points WRITE setPoints NOTIFY pointsChanged)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
 public:
  explicit StarPainter(QQuickItem* parent = nullptr);
  qreal points() const { return points_; }
  void setPoints(qreal p);
  QColor color() const { return color_; }
  void setColor(const QColor& c);
  void paint(QPainter* painter) override;
  int paintCount() const { return paints_; }

 signals:
  void pointsChanged();
  void colorChanged();

 private:
  qreal points_ = 3;
  QColor color_;
  int paints_ = 0;
};

}  // namespace qor::kit

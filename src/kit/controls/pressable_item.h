#pragma once
// The pointer, hover and keyboard-focus state of a control drawn by one item: down
// while a press that began on it lasts, hovered while the pointer is over it, and a
// focus ring only for a focus that came by a key. Enter, Return or Space while it has
// the focus, or a press released on it, is a click; what a press means beyond that is
// the control's own (pressedAt, releasedAt).

#include <QPointF>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace qor::kit {

class PressableItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(bool down READ down NOTIFY stateChanged)
  Q_PROPERTY(bool hovered READ hovered NOTIFY stateChanged)
  // Set by a container's keys when it moves the focus itself.
  Q_PROPERTY(int focusReason READ focusReason WRITE setFocusReason NOTIFY stateChanged)
  Q_PROPERTY(bool visualFocus READ visualFocus NOTIFY stateChanged)

 public:
  bool down() const { return down_; }
  bool hovered() const { return hovered_; }
  int focusReason() const { return int(focusReason_); }
  void setFocusReason(int reason);
  bool visualFocus() const;

 signals:
  void stateChanged();
  void clicked();

 protected:
  explicit PressableItem(QQuickItem* parent);

  // A press began at a point of the item; it is down from now on.
  virtual void pressedAt(QPointF) {}
  // The press ended at a point, on the item or off it: a click when on it.
  virtual void releasedAt(QPointF, bool inside) {
    if (inside) emit clicked();
  }
  void setHovered(bool v);

  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseUngrabEvent() override;
  void hoverEnterEvent(QHoverEvent* e) override;
  void hoverLeaveEvent(QHoverEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  void setDown(bool v);
  void changed();

  bool down_ = false;
  bool hovered_ = false;
  Qt::FocusReason focusReason_ = Qt::OtherFocusReason;
};

}  // namespace qor::kit

/*
 * Turns pointer, hover, key and focus events into the state a drawn control paints from. Each
 * state change goes through changed(), which notifies bindings and schedules a repaint together.
 * Presses reach the subclass through pressedAt and releasedAt, while activation keys emit clicked
 * directly.
 */
#include "kit/controls/pressable_item.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "kit/controls/key_rules.h"

namespace qor::kit {

PressableItem::PressableItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAcceptedMouseButtons(Qt::LeftButton);
  setAcceptHoverEvents(true);
}

void PressableItem::setFocusReason(int reason) {
  if (Qt::FocusReason(reason) == focusReason_) return;
  focusReason_ = Qt::FocusReason(reason);
  changed();
}

bool PressableItem::visualFocus() const { return hasActiveFocus() && isKeyFocusReason(focusReason_); }

void PressableItem::changed() {
  emit stateChanged();
  update();
}

void PressableItem::setDown(bool v) {
  if (v == down_) return;
  down_ = v;
  changed();
}

void PressableItem::setHovered(bool v) {
  if (v == hovered_) return;
  hovered_ = v;
  changed();
}

void PressableItem::keyPressEvent(QKeyEvent* e) {
  if (isActivationKey(e)) {
    e->accept();
    emit clicked();
    return;
  }
  QQuickPaintedItem::keyPressEvent(e);
}

void PressableItem::mousePressEvent(QMouseEvent* e) {
  pressedAt(e->position());
  setDown(true);
  e->accept();
}

void PressableItem::mouseReleaseEvent(QMouseEvent* e) {
  const bool inside = contains(e->position());
  // Cleared before releasedAt, so a click handler already sees the control up.
  setDown(false);
  releasedAt(e->position(), inside);
}

// The grab can be lost without a release, for instance to a flickable; the press then ends without
// a click.
void PressableItem::mouseUngrabEvent() { setDown(false); }

void PressableItem::hoverEnterEvent(QHoverEvent*) { setHovered(true); }

void PressableItem::hoverLeaveEvent(QHoverEvent*) { setHovered(false); }

void PressableItem::focusInEvent(QFocusEvent* e) {
  // Stored before the base call and the signal, so visualFocus is already right for whoever reads
  // it then.
  focusReason_ = e->reason();
  QQuickPaintedItem::focusInEvent(e);
  changed();
}

void PressableItem::focusOutEvent(QFocusEvent* e) {
  QQuickPaintedItem::focusOutEvent(e);
  // focusReason_ is kept, but visualFocus also depends on the active focus, so its readers must be
  // told.
  changed();
}

}  // namespace qor::kit

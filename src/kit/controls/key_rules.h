#pragma once
// Key rules shared by the kit's drawn controls.

#include <QKeyEvent>

namespace qor::kit {

// A focus that came by a key shows its ring; one that came by the pointer does not.
inline bool isKeyFocusReason(Qt::FocusReason r) {
  return r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::ShortcutFocusReason;
}

// Enter, Return or Space without another modifier than the keypad's press a control.
inline bool isActivationKey(const QKeyEvent* e) {
  return (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
         (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space);
}

}  // namespace qor::kit

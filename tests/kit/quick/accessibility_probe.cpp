/*
 * Answers questions about a Qt Quick item from its accessibility node and runs that node's
 * actions. Questions about a single item go through interfaceOf, which switches the layer on and
 * fetches the node; a null item or a missing node then gives an empty answer, NoRole or false.
 * Questions about the whole tree go through walk, which starts at the item's window and hands each
 * node to a callback.
 */
#include "accessibility_probe.h"

#include <functional>

#include <QAccessible>
#include <QQuickWindow>

namespace {

// Every look turns the layer on first, as a screen reader connecting does: the
// controls set up their accessible side only then (the offscreen platform has none).
QAccessibleInterface* interfaceOf(QQuickItem* item) {
  QAccessible::setActive(true);
  return item ? QAccessible::queryAccessibleInterface(item) : nullptr;
}

// Every node under the window, depth first; stops when visit answers true.
bool walk(QQuickItem* item, const std::function<bool(QAccessibleInterface*, int)>& visit) {
  if (!item || !item->window()) return false;
  QAccessibleInterface* root = QAccessible::queryAccessibleInterface(item->window());
  std::function<bool(QAccessibleInterface*, int)> down = [&](QAccessibleInterface* node, int depth) {
    // The root has depth 0, so nodes down to depth 64 are visited and a deeper branch is cut
    // there; the bound also ends the recursion if a node turns up below itself.
    if (!node || depth > 64) return false;
    if (visit(node, depth)) return true;
    for (int i = 0; i < node->childCount(); ++i)
      if (down(node->child(i), depth + 1)) return true;
    return false;
  };
  return down(root, 0);
}

}  // namespace

void AccessibilityProbe::setActive(bool active) { QAccessible::setActive(active); }

bool AccessibilityProbe::inTree(QQuickItem* item) const {
  // Stopping at the match makes walk's result the answer; a null item or one outside a window
  // fails walk's first check and gives false.
  return walk(item, [item](QAccessibleInterface* node, int) { return node->object() == item; });
}

int AccessibilityProbe::role(QQuickItem* item) const {
  QAccessibleInterface* i = interfaceOf(item);
  return i ? int(i->role()) : int(QAccessible::NoRole);
}

QString AccessibilityProbe::name(QQuickItem* item) const {
  QAccessibleInterface* i = interfaceOf(item);
  return i ? i->text(QAccessible::Name) : QString();
}

QString AccessibilityProbe::description(QQuickItem* item) const {
  QAccessibleInterface* i = interfaceOf(item);
  return i ? i->text(QAccessible::Description) : QString();
}

QVariantMap AccessibilityProbe::state(QQuickItem* item) const {
  QAccessibleInterface* i = interfaceOf(item);
  if (!i) return {};
  const QAccessible::State s = i->state();
  // The flags are one-bit fields of the state, so each is turned into a bool to reach QML as true
  // or false.
  return {{QStringLiteral("checked"), bool(s.checked)},          {QStringLiteral("checkable"), bool(s.checkable)},
          {QStringLiteral("selected"), bool(s.selected)},        {QStringLiteral("focusable"), bool(s.focusable)},
          {QStringLiteral("disabled"), bool(s.disabled)},        {QStringLiteral("invisible"), bool(s.invisible)},
          {QStringLiteral("passwordEdit"), bool(s.passwordEdit)}};
}

QStringList AccessibilityProbe::actions(QQuickItem* item) const {
  QAccessibleInterface* i = interfaceOf(item);
  QAccessibleActionInterface* a = i ? i->actionInterface() : nullptr;
  return a ? a->actionNames() : QStringList();
}

bool AccessibilityProbe::doAction(QQuickItem* item, const QString& action) const {
  QAccessibleInterface* i = interfaceOf(item);
  QAccessibleActionInterface* a = i ? i->actionInterface() : nullptr;
  // The interface's doAction reports nothing back, so the offered names are checked first to know
  // whether there is something to run.
  if (!a || !a->actionNames().contains(action)) return false;
  a->doAction(action);
  return true;
}

bool AccessibilityProbe::press(QQuickItem* item) const {
  return doAction(item, QAccessibleActionInterface::pressAction());
}

QStringList AccessibilityProbe::names(QQuickItem* item) const {
  QStringList out;
  walk(item, [&out](QAccessibleInterface* node, int) {
    out << node->text(QAccessible::Name);
    return false;
  });
  return out;
}

QString AccessibilityProbe::dump(QQuickItem* item) const {
  QString out;
  walk(item, [&out](QAccessibleInterface* node, int depth) {
    // Two blanks per level and the role in hexadecimal: a button (0x2b) named OK at depth 1 gives
    // "  2b 'OK'".
    out += QString(depth * 2, QLatin1Char(' ')) + QString::number(int(node->role()), 16) + QStringLiteral(" '") +
           node->text(QAccessible::Name) + QStringLiteral("'\n");
    return false;
  });
  return out;
}

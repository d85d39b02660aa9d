/*
 * Reads the root routes out of the page directory and lets RootNavigator move only between those,
 * starting at the gate and announcing each change after the stack has been altered.
 */
#include "shell/routes.h"

#include "shell/page_directory.h"

namespace qor::shell {

QStringList routes::all() {
  QStringList out;
  for (const auto& page : pageDirectory())
    if (page.open == PageOpen::RootRoute) out << QString(page.route);
  return out;
}

bool routes::isKnown(const QString& route) { return pageForRoute(route) != nullptr; }

RootNavigator::RootNavigator(QObject* parent) : QObject(parent), stack_{QString(routes::gate)} {}

bool RootNavigator::push(const QString& route) {
  if (!routes::isKnown(route)) return false;
  stack_.push_back(route);
  emit stackChanged();
  return true;
}

bool RootNavigator::replaceAll(const QString& route) {
  if (!routes::isKnown(route)) return false;
  stack_ = QStringList{route};
  emit stackChanged();
  return true;
}

// The last route stays, so the stack cannot become empty: [gate, login] pops to [gate], and a
// further pop gives false.
bool RootNavigator::pop() {
  if (!canPop()) return false;
  stack_.removeLast();
  emit stackChanged();
  return true;
}

}  // namespace qor::shell

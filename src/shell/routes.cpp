#include "shell/routes.h"

namespace qor::shell {

QStringList routes::all() {
  return {routes::gate, routes::home, routes::login, routes::registerPage, routes::resetPassword,
          routes::changePassword};
}

bool routes::isKnown(const QString& route) { return all().contains(route); }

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

bool RootNavigator::pop() {
  if (!canPop()) return false;
  stack_.removeLast();
  emit stackChanged();
  return true;
}

}  // namespace qor::shell

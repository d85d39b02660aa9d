/*
 * Forwards QML calls to the plain functions of the same names, so the rules themselves stay free
 * of QML. Only enums need work here: a badge form goes out as an int of Form, and a tab move comes
 * in as an int of Move. No state is kept between calls.
 */
#include "kit/controls/control_qml.h"

#include <algorithm>

#include "kit/controls/control_rules.h"

namespace qor::kit {

int ControlRulesQml::badgeForm(int count, bool dot) const {
  // The qualified name is needed: inside this method a bare badgeForm would find the member
  // itself.
  switch (qor::kit::badgeForm(count, dot)) {
    case qor::kit::BadgeForm::none:
      break;
    case qor::kit::BadgeForm::dot:
      return DotBadge;
    case qor::kit::BadgeForm::count:
      return CountBadge;
  }
  return NoBadge;
}
QString ControlRulesQml::badgeText(int count) const { return qor::kit::badgeText(count); }
QString ControlRulesQml::badgeDescription(int count, bool dot, const QString& label) const {
  return qor::kit::badgeDescription(count, dot, label);
}
QString ControlRulesQml::withBadgeDescription(const QString& own, const QString& badge) const {
  return qor::kit::withBadgeDescription(own, badge);
}

int ControlRulesQml::moveTab(int index, int count, int move) const {
  qor::kit::TabMove m = qor::kit::TabMove::next;
  switch (move) {
    case PreviousTab:
      m = qor::kit::TabMove::previous;
      break;
    case NextTab:
      m = qor::kit::TabMove::next;
      break;
    case FirstTab:
      m = qor::kit::TabMove::first;
      break;
    case LastTab:
      m = qor::kit::TabMove::last;
      break;
    // QML can pass any int. An unknown move selects nothing new but still returns a usable index:
    // 7 among 3 tabs gives 2, and no tabs give -1.
    default:
      return count > 0 ? std::clamp(index, 0, count - 1) : -1;
  }
  return qor::kit::moveTab(index, count, m);
}

qreal ControlRulesQml::revealOffset(qreal offset, qreal viewWidth, qreal contentWidth, qreal itemStart, qreal itemWidth,
                                    qreal margin) const {
  return qor::kit::revealOffset(offset, viewWidth, contentWidth, itemStart, itemWidth, margin);
}
bool ControlRulesQml::marqueeScrolls(qreal textWidth, qreal boxWidth, bool shown, bool animated) const {
  return qor::kit::marqueeScrolls(textWidth, boxWidth, shown, animated);
}
int ControlRulesQml::marqueePassMs(qreal distance, qreal pixelsPerSecond) const {
  return qor::kit::marqueePassMs(distance, pixelsPerSecond);
}

}  // namespace qor::kit

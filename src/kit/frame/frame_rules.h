#pragma once
// Size and placement rules of the page frame, sheets, dialogs, menus and the tab bar.
// Plain functions of sizes, so tests reach them without a window.

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include "base/enums.h"

namespace qor::kit {

// The view is mobile up to this width (logical pixels), laptop up to 840, then desktop.
inline constexpr double kMobileMaxWidth = 600;
inline constexpr double kLaptopMaxWidth = 840;
bool isMobileWidth(double width);
ViewMode viewModeOf(double width);

// A dialog's content: W - 40 wide but at most 300, at most min(H - 40, 500) high.
struct DialogBox {
  double contentWidth = 0;
  double maxContentHeight = 0;
};
DialogBox dialogBox(double windowWidth, double windowHeight);

// Where a popup menu goes. The anchor is where its top-right corner wants to be. It
// keeps 16 px to the right and bottom edges of the area and never crosses the left or
// top edge; a menu bigger than the area is cut to the area and scrolls.
struct PopupPlacement {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};
inline constexpr double kPopupEdgeMargin = 16;
PopupPlacement placePopup(QSizeF area, QSizeF popup, QPointF anchor);
// The anchor of a menu opened from a trigger whose top-left corner is at
// triggerTopLeft (window coordinates): the system insets right and top, the caller's
// offset, then 48 to the right and 8 up.
QPointF popupAnchor(QPointF triggerTopLeft, double insetRight, double insetTop, QPointF offset);

// The selected tab of n: the index clamped to 0..n-1; -1 when there are no tabs.
int clampTabIndex(int index, int count);
// Left edge of the 44 px indicator centred in the selected slot.
double tabIndicatorLeft(int index, int count, double width);

// The side sheet's left edge while it slides: W - w * decelerate(t), t from 0 (hidden)
// to 1 (shown).
double sideSheetX(double areaWidth, double panelWidth, double t);
// The side sheet's barrier alpha (0..138) at animation value t, on the standard ease.
int sideSheetBarrierAlpha(double t);

// The open-container transition at animation value t (0 closed, 1 open). Closing runs
// t back from 1 to 0 on the mirrored curve and the mirrored opacity sequence, unless the
// direction changed in mid-flight, when both stay as they were so that nothing jumps.
double containerCurve(double t, bool reversing, bool interrupted);
// The opened page's opacity: invisible for the first fifth, fading in over the next
// fifth, then fully shown; closing keeps it shown for the first 60 % of the way back.
double containerOpenOpacity(double t, bool reversing, bool interrupted);

// The page's keyword chips: an equal keyword is added once, deleting removes the
// first equal one. Both give a new list.
QStringList addKeyword(const QStringList& keywords, const QString& keyword);
QStringList deleteKeyword(const QStringList& keywords, const QString& keyword);

// Text length in user-perceived characters (grapheme clusters).
int graphemeCount(const QString& text);
// The first max user-perceived characters of text.
QString cutToGraphemes(const QString& text, int max);
// An edit of a field capped at max characters: an edit that would make the text
// longer is refused when the old text is already at the cap, otherwise cut to it.
QString limitEdit(const QString& oldText, const QString& newText, int max);

}  // namespace qor::kit

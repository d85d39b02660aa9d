#pragma once
// Rules of the kit's small controls: what a badge shows and says, which tab a key
// selects, where a tab row scrolls to show a tab, and when a marquee moves. Plain
// functions, so tests reach them without a window.

#include <QString>

namespace qor::kit {

// Counts above this show as "99+".
inline constexpr int kBadgeMaxCount = 99;

enum class BadgeForm { none, dot, count };
// A positive count shows its number; without one, `dot` shows a dot; else nothing.
BadgeForm badgeForm(int count, bool dot);
// The text of a count badge: empty without a positive count, the count up to 99,
// "99+" above.
QString badgeText(int count);
// What assistive technology reads for a badge, as part of its owner's description:
// nothing when the badge does not show; else the owner's words when given (they say
// what is counted or what the dot means); else the whole count, not cut at 99.
QString badgeDescription(int count, bool dot, const QString& label);
// An owner's own description with its badge's appended; either may be empty.
QString withBadgeDescription(const QString& own, const QString& badge);

enum class TabMove { previous, next, first, last };
// The tab a key selects among count tabs, from the selected one: no wrapping at the
// ends; an index out of range is clamped first; -1 when there are no tabs.
int moveTab(int index, int count, TabMove move);

// The scroll offset of a horizontally scrolling row (viewport viewWidth wide over
// content contentWidth wide) that shows the item [itemStart, itemStart + itemWidth]
// with `margin` beside it: the offset unchanged when it does already, else the
// smallest scroll that does. An item wider than the viewport shows its start. The
// result always lies in [0, contentWidth - viewWidth].
double revealOffset(double offset, double viewWidth, double contentWidth, double itemStart, double itemWidth,
                    double margin);

// A marquee moves only when its text is wider than its box, it is shown, and
// movement is allowed; otherwise it stands still.
bool marqueeScrolls(double textWidth, double boxWidth, bool shown, bool animated);
// The time of one pass over distance pixels at pixelsPerSecond, in whole
// milliseconds, at least 1.
int marqueePassMs(double distance, double pixelsPerSecond);

}  // namespace qor::kit

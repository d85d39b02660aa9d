#pragma once
// The probe of the start-up benchmark: the first frame that shows a page other than
// the gate, timed when it is swapped on the monotonic clock (the clock the
// benchmark started the process on), written to standard output as
// "first-page-frame ROUTE NANOSECONDS"; then the application exits.

class QQuickWindow;

namespace qor::app {

// The window's QML names the route of its front page in `shownRoute`.
void exitAfterFirstPageFrame(QQuickWindow* window);

}  // namespace qor::app

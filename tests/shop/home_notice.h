#pragma once

#include "support/window_fixture.h"

namespace qor::test {

// The test panel's notice pops up over whatever page is open a moment after sign-in.
// A modal dialog takes the page's Back and buttons, so tests of a page's own roads
// close it first, as a user would.
inline void closeHomeNotice(WindowFixture& app, int ms = 10000) {
  QQuickItem* close = app.waitForControl(QStringLiteral("noticeClose"), ms);
  if (!close) return;
  WindowFixture::press(close);
  app.waitFor([&] { return app.find(QStringLiteral("noticeOfferDialog")) == nullptr; }, 5000);
}

}  // namespace qor::test

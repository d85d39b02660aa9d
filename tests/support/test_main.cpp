#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>

#ifdef QOR_TEST_WEB_VIEWS
#include "web/web_setup.h"
#endif

// Every test program runs with an application object so that timers, sockets and
// the event loop work as in the application.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
#ifdef QOR_TEST_WEB_VIEWS
  // Programs whose pages may show outside web content prepare for it as the
  // application does, before the application object.
  qor::web::prepareWebViews();
#endif
  QGuiApplication app(argc, argv);
  return RUN_ALL_TESTS();
}

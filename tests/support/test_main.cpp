#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>

// Every test program runs with an application object so that timers, sockets and
// the event loop work as in the application.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QGuiApplication app(argc, argv);
  return RUN_ALL_TESTS();
}

#include <gtest/gtest.h>

#include <execinfo.h>
#include <unistd.h>

#include <csignal>

#include <QCoreApplication>
#include <QGuiApplication>

#ifdef QOR_TEST_WEB_VIEWS
#include "web/web_setup.h"
#endif

namespace {

// A crash prints the faulting thread's frames before the process ends as it would
// have, so a failure seen once on a test machine says where it happened.
void printFramesAndEnd(int sig) {
  static const char header[] = "\n*** crashed; the faulting thread's frames:\n";
  [[maybe_unused]] const auto written = ::write(STDERR_FILENO, header, sizeof header - 1);
  void* frames[64];
  backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

}  // namespace

// Every test program runs with an application object so that timers, sockets and
// the event loop work as in the application.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  void* warm[1];
  backtrace(warm, 1);  // loads the unwinder now: it allocates, which a crashed heap may not allow
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(sig, printFramesAndEnd);
#ifdef QOR_TEST_WEB_VIEWS
  // Programs whose pages may show outside web content prepare for it as the
  // application does, before the application object.
  qor::web::prepareWebViews();
#endif
  QGuiApplication app(argc, argv);
  return RUN_ALL_TESTS();
}

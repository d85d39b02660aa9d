// qor_test_panel [--port N] [--dialect v2board|ppanel]
// Serves the local test panel on 127.0.0.1 (a random port when none is given) and
// prints "listening on <port>" once it accepts connections.

#include <cstdio>

#include <QCommandLineParser>
#include <QCoreApplication>

#include "test_panel.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser args;
  args.addHelpOption();
  args.addOption({QStringLiteral("port"), QStringLiteral("Port to listen on (0: any free port)."),
                  QStringLiteral("port"), QStringLiteral("0")});
  args.addOption({QStringLiteral("dialect"), QStringLiteral("Panel kind of the served remote configuration."),
                  QStringLiteral("dialect"), QStringLiteral("v2board")});
  args.process(app);

  qor::testpanel::TestPanel panel(args.value(QStringLiteral("dialect")));
  const quint16 port = panel.start(quint16(args.value(QStringLiteral("port")).toUInt()));
  if (port == 0) {
    std::fprintf(stderr, "cannot listen on 127.0.0.1:%s\n", qPrintable(args.value(QStringLiteral("port"))));
    return 1;
  }
  std::printf("listening on %u\n", unsigned(port));
  std::fflush(stdout);
  return app.exec();
}

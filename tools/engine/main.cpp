// QorCore stand-in: connects to the socket named by its only argument and answers
// engine calls there until the application closes the connection.
#include <QCoreApplication>

#include <cstdio>

#include "stand_in.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: QorCore <socket path>\n");
    return 2;
  }
  standin::StandIn engine(QString::fromLocal8Bit(argv[1]));
  return app.exec();
}

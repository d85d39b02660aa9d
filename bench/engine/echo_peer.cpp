// The small call's floor on the far side: a process of its own that echoes every
// byte it reads on a local socket, so the floor pays the same hand-over to another
// process that a call to the engine pays, and none of the engine's work.
//   bench_echo_peer SOCKET_PATH   (prints "ready" once it listens)
#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>

#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_echo_peer SOCKET_PATH\n");
    return 2;
  }
  QLocalServer server;
  QLocalServer::removeServer(QString::fromLocal8Bit(argv[1]));
  if (!server.listen(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "listen: %s\n", qPrintable(server.errorString()));
    return 1;
  }
  QObject::connect(&server, &QLocalServer::newConnection, [&server] {
    while (QLocalSocket* s = server.nextPendingConnection()) {
      QObject::connect(s, &QLocalSocket::readyRead, s, [s] { s->write(s->readAll()); });
      // The benchmark going away ends the peer.
      QObject::connect(s, &QLocalSocket::disconnected, qApp, &QCoreApplication::quit);
    }
  });
  std::printf("ready\n");
  std::fflush(stdout);
  return app.exec();
}

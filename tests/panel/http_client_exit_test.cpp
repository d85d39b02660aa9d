// A client held by a process-wide service outlives the application object, as the
// panel services' clients do. Its network access (and the thread under it) must go
// first: its request still under way when the application ends, the process must
// end cleanly, and the client must not keep a network manager past the application.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

#include "panel/http_client.h"
#include "support/async_test.h"

namespace qor::panel {
namespace {

int argc = 1;
char name[] = "http_client_exit_test";
char* argv[] = {name, nullptr};

TEST(HttpClientExit, ARequestUnderWayAsTheApplicationEndsLeavesNoNetworkBehind) {
  auto app = std::make_unique<QCoreApplication>(argc, argv);
  auto client = std::make_unique<HttpClient>(HttpClientOptions{});
  // An origin that takes the request and never answers.
  QTcpServer origin;
  ASSERT_TRUE(origin.listen(QHostAddress::LocalHost, 0));
  bool asked = false;
  QObject::connect(&origin, &QTcpServer::newConnection, [&] {
    while (QTcpSocket* c = origin.nextPendingConnection())
      QObject::connect(c, &QTcpSocket::readyRead, [&asked] { asked = true; });
  });
  HttpRequest r;
  r.path = QStringLiteral("http://127.0.0.1:%1/slow").arg(origin.serverPort());
  auto pending = client->send(r);
  ASSERT_TRUE(test::spinUntil([&] { return asked; }, 5000)) << "the request never reached the origin";
  ASSERT_NE(client->findChild<QNetworkAccessManager*>(), nullptr);
  origin.close();
  app.reset();
  EXPECT_EQ(client->findChild<QNetworkAccessManager*>(), nullptr) << "the network manager outlived the application";
  client.reset();
}

}  // namespace
}  // namespace qor::panel

int main(int c, char** v) {
  ::testing::InitGoogleTest(&c, v);
  return RUN_ALL_TESTS();
}

// The private socket folder at start: socket files that earlier runs left behind
// go, a socket another running instance listens on stays, and nothing is followed
// out of the folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QTemporaryDir>

#include "engine/ipc_server.h"

using namespace qor::engine;

namespace {

// A socket file no process is bound to, as a killed run leaves it.
bool leaveDeadSocket(const QString& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const QByteArray p = QFile::encodeName(path);
  std::memcpy(addr.sun_path, p.constData(), std::min<std::size_t>(p.size(), sizeof addr.sun_path - 1));
  const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return bound;
}

TEST(IpcSockets, AStartRemovesOnlyTheDeadSocketsOfEarlierRuns) {
  QTemporaryDir base;
  const QString dir = base.path() + QStringLiteral("/qor-ipc-%1").arg(::getuid());
  ASSERT_TRUE(QDir().mkpath(dir));
  ASSERT_TRUE(QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  for (int n : {11, 222, 3333, 4444, 5})
    ASSERT_TRUE(leaveDeadSocket(dir + QStringLiteral("/QorSocket_%1.sock").arg(n)));
  // Another instance of the same user, alive, on its own socket.
  QLocalServer other;
  ASSERT_TRUE(other.listen(dir + QStringLiteral("/QorSocket_77.sock")));
  // A link with our name pattern and what it points at: neither is ours to remove.
  QTemporaryDir outside;
  const QString target = outside.path() + QStringLiteral("/precious");
  ASSERT_TRUE(leaveDeadSocket(target));
  ASSERT_TRUE(QFile::link(target, dir + QStringLiteral("/QorSocket_88.sock")));
  // Files of other names are left as they are.
  QFile note(dir + QStringLiteral("/notes.txt"));
  ASSERT_TRUE(note.open(QIODevice::WriteOnly));
  note.close();

  IpcServer ipc;
  ASSERT_TRUE(ipc.initApp(base.path()));
  ASSERT_TRUE(ipc.restartIpcServer());
  const QString own = QFileInfo(ipc.socketPath()).fileName();
  QStringList expected{own, QStringLiteral("QorSocket_77.sock"), QStringLiteral("QorSocket_88.sock"),
                       QStringLiteral("notes.txt")};
  expected.sort();
  QStringList left = QDir(dir).entryList(QDir::System | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
  left.sort();
  EXPECT_EQ(left, expected);
  EXPECT_TRUE(QFileInfo::exists(target));
  EXPECT_TRUE(other.isListening());
}

}  // namespace

#pragma once
// The application's end of the engine channel. The application listens on a local
// socket in a directory only its user can open; the engine process connects to it.
// Four operations: initApp (choose the socket path), restartIpcServer (listen
// afresh), sendIpcMessage (one data frame to the engine) and stopIpcServer.
// Everything the channel sees is reported as a frame of its kind: ready when
// listening, connected, disconnected, data from the engine, error.

#include <functional>
#include <memory>

#include <QByteArray>
#include <QObject>
#include <QString>

#include "engine/ipc_frame.h"

class QLocalServer;
class QLocalSocket;

namespace qor::engine {

class IpcServer : public QObject {
  Q_OBJECT
 public:
  explicit IpcServer(QObject* parent = nullptr);
  ~IpcServer() override;

  // Makes the private socket directory under baseDir (the runtime directory, else
  // the temporary directory, when empty) and picks a free socket name. False when
  // the directory cannot be made private to this user.
  bool initApp(const QString& baseDir = {});
  // Closes any listener and connection and listens again on the chosen path.
  bool restartIpcServer();
  // Sends one data frame to the connected engine; false when none is connected.
  bool sendIpcMessage(const QByteArray& payload);
  // Sends a whole frame already built (openFrame ... sealFrame); false when no engine is connected.
  bool sendIpcFrame(const char* bytes, qsizetype size);
  void stopIpcServer();

  QString socketPath() const { return path_; }
  bool isListening() const;
  bool isConnected() const { return peer_ != nullptr; }

  // Which peer user ids may connect. The default admits this process's user and root.
  void setPeerFilter(std::function<bool(long uid)> filter) { peerFilter_ = std::move(filter); }
  static bool defaultPeerFilter(long uid);

 signals:
  void frame(qor::engine::FrameType type, const QByteArray& payload);

 private:
  void onNewConnection();
  void onReadyRead();
  void dropPeer(bool report);

  QString path_;
  QLocalServer* server_ = nullptr;
  QLocalSocket* peer_ = nullptr;
  FrameDecoder decoder_;
  std::function<bool(long)> peerFilter_ = &IpcServer::defaultPeerFilter;
};

// The user id of the process at the other end of a connected local socket, or -1.
long peerUid(qintptr socketDescriptor);

}  // namespace qor::engine

#pragma once
// The engine control as one object: the channel, the call client, the method
// layer, the process lifecycle and the event dispatcher, wired together. Engine
// events and the lifecycle's crash reports both reach the dispatcher.

#include <QObject>
#include <QString>

#include "engine/core_client.h"
#include "engine/core_controller.h"
#include "engine/core_events.h"
#include "engine/core_process.h"
#include "engine/ipc_server.h"

namespace qor::engine {

class CoreManager : public QObject {
  Q_OBJECT
 public:
  // executable empty: QorCore beside the application. socketBaseDir empty: the
  // user's runtime directory, else the temporary directory.
  explicit CoreManager(QString executable = {}, QString socketBaseDir = {}, QObject* parent = nullptr);

  IpcServer& ipc() { return ipc_; }
  CoreClient& client() { return client_; }
  CoreController& controller() { return controller_; }
  CoreProcess& process() { return process_; }
  CoreEventDispatcher& events() { return events_; }

 private:
  IpcServer ipc_;
  CoreClient client_;
  CoreController controller_;
  CoreProcess process_;
  CoreEventDispatcher events_;
};

}  // namespace qor::engine

/*
 * Wires the engine parts together in member order, since later members take pointers to earlier
 * ones, and feeds client events and process crashes to one dispatcher.
 */
#include "engine/core_manager.h"

namespace qor::engine {

CoreManager::CoreManager(QString executable, QString socketBaseDir, QObject* parent)
    : QObject(parent), client_(&ipc_), controller_(&client_), process_(&ipc_, std::move(executable)) {
  ipc_.initApp(socketBaseDir);
  connect(&client_, &CoreClient::event, this, [this](const Json& e) { events_.dispatch(e); });
  connect(&process_, &CoreProcess::crashed, this, [this](const QString& cause) {
    // Shaped like an engine event, so listeners get it through onCrash.
    events_.dispatch(Json{{"type", "crash"}, {"data", toStd(cause)}});
  });
}

}  // namespace qor::engine

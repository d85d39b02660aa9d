#pragma once
// The stand-in engine: answers the engine methods over the application's socket,
// from the YAML configuration it is given, with a real mixed-port listener.

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QMap>
#include <QNetworkAccessManager>
#include <QObject>
#include <QStringList>

#include "base/record.h"
#include "engine_config.h"
#include "engine/ipc_frame.h"
#include "controller.h"
#include "mixed_port.h"

namespace standin {

class StandIn : public QObject {
  Q_OBJECT
 public:
  explicit StandIn(const QString& socketPath, QObject* parent = nullptr);

 private:
  void recordDelay(const QString& what, const QString& name);
  void onData();
  void handle(const qor::Json& msg);
  void reply(const qor::Json& id, const qor::Json& result);
  void fail(const qor::Json& id, const QString& code, const QString& message);
  void send(const qor::Json& msg);
  void sendText(const std::string& text);
  void event(const char* type, const qor::Json& data);
  // Downloads one geo-data file into the home: to a temporary file first, put in
  // place only when the whole answer arrived, so a cut download keeps the old file.
  void updateGeo(const std::string& name);
  void logLine(const QString& level, const QString& text);

  qor::Json proxiesData() const;
  const GroupDef* group(const QString& name) const;
  QString now(const GroupDef& g) const;
  QString resolveLeaf(QString name) const;
  Route route(const QString& host, quint16 port) const;
  QStringList globalMembers() const;
  QString globalNow() const;
  // Sets the node of a route from the leaf of its chain.
  void routeThroughNode(Route& r) const;
  qor::Json connectionsJson() const;
  qor::Json traffic(bool perSecond, bool onlyProxy);
  void testDelay(const qor::Json& id, const qor::Json& args);
  void setupConfig(const qor::Json& id, const qor::Json& args);
  // Opens the mixed port of the loaded configuration; the error text, or "" when listening.
  QString openListener();

  QLocalSocket socket_;
  qor::engine::FrameDecoder decoder_;
  MixedPort mixed_;
  ExternalController controller_;
  bool initialized_ = false;
  QString homeDir_;
  QNetworkAccessManager network_;
  int delaysInFlight_ = 0;
  QString testUrl_;
  Config config_;
  QMap<QString, QString> selected_;
  bool logging_ = false;
  // Cleared by stopListener: a configuration loaded afterwards opens no port until startListener.
  bool listenerWanted_ = true;
  bool loaded_ = false;  // a configuration was loaded
  Counters lastSample_;
  QElapsedTimer sampleClock_;
};

}  // namespace standin

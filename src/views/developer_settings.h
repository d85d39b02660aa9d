#pragma once
// The about and developer pages' facts and actions: the version text, developer
// mode (on for this run only), the in-app log switch, the engine's log level, the
// test notice, the log flood, the crash test (pre-release builds only), Clear Data
// (through the exit coordinator) and pruning unreferenced files.

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "models/runtime.h"
#include "state/cell.h"
#include "view/page_model.h"

namespace qor::views {

namespace developer {
// The thousand entries of the log flood, "[i]" then a random text, stamped now.
std::vector<Log> floodEntries();
// "V1.2.3".
QString versionText(const QString& version);
}  // namespace developer

class DeveloperSettings : public qor::view::PageModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString versionText READ versionText CONSTANT)
  Q_PROPERTY(bool developerMode READ developerMode WRITE setDeveloperMode NOTIFY changed)
  Q_PROPERTY(bool openLogs READ openLogs WRITE setOpenLogs NOTIFY changed)
  Q_PROPERTY(QString logLevel READ logLevel WRITE setLogLevel NOTIFY changed)
  Q_PROPERTY(QStringList logLevels READ logLevels CONSTANT)
  Q_PROPERTY(bool preRelease READ preRelease CONSTANT)

 public:
  explicit DeveloperSettings(QObject* parent = nullptr);
  explicit DeveloperSettings(state::Container* container, shell::Presenter* presenter = nullptr,
                             QObject* parent = nullptr);

  QString versionText() const;
  bool developerMode() const;
  void setDeveloperMode(bool on);
  bool openLogs() const;
  void setOpenLogs(bool on);
  QString logLevel() const;
  void setLogLevel(const QString& level);
  QStringList logLevels() const;
  bool preRelease() const;

  // The gesture completed: developer mode on and the notice shown.
  Q_INVOKABLE void enableDeveloperMode();
  Q_INVOKABLE void messageTest();
  Q_INVOKABLE void logsTest();
  // Each asks first; only an explicit confirmation runs it.
  Q_INVOKABLE void crashTest();
  Q_INVOKABLE void clearData();
  Q_INVOKABLE void pruneCache();
  Q_INVOKABLE void checkUpdate();

 signals:
  void changed();

 private:
  void watch();
  // Asks first; runs `action` only on an explicit confirmation. The action runs on
  // when the page closes meanwhile (it reaches the application, not the page).
  void confirmThen(const QString& question, std::function<QCoro::Task<>()> action);

  std::vector<state::Subscription> watches_;
};

}  // namespace qor::views

#pragma once
// One running instance per user: a lock file in the runtime folder decides who runs;
// a later start tells the running one (over a local socket) to show its window and
// then ends.

#include <memory>

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

namespace qor::shell {

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  // dir: the folder of the lock file and socket (the user's runtime folder by default).
  explicit SingleInstance(QString dir = {}, QObject* parent = nullptr);
  ~SingleInstance() override;

  // True when this process is now the one running instance. False when another holds
  // the lock; that one has been asked to show itself.
  bool acquire();

  QString lockPath() const;
  QString serverName() const;

 signals:
  // A later start asked this instance to show its window.
  void activationRequested();

 private:
  QString dir_;
  std::unique_ptr<QLockFile> lock_;
  std::unique_ptr<QLocalServer> server_;
};

}  // namespace qor::shell

#pragma once
// One running instance per home (the application's data folder): whoever holds the
// lock on that folder runs, whatever runtime folder each start was given. A later
// start on the same home tells the running one (over a local socket in the home) to
// show its window and then ends, before it has touched anything.

#include <memory>

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace qor::shell {

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  // home: the folder guarded (the application's home by default).
  explicit SingleInstance(QString home = {}, QObject* parent = nullptr);
  ~SingleInstance() override;

  enum class Outcome {
    acquired,        // this process is now the one running instance
    alreadyRunning,  // another holds the home and was asked to show itself
    unavailable,     // the home could neither be made nor locked
  };
  Outcome tryAcquire();
  // True when this process is now the one running instance.
  bool acquire() { return tryAcquire() == Outcome::acquired; }
  // Whether the running instance answered the request to show itself.
  bool raisedOther() const { return raised_; }

  QString home() const { return home_; }
  QString serverName() const;

 signals:
  // A later start asked this instance to show its window.
  void activationRequested();

 private:
  void listen();

  QString home_;
  int lockFd_ = -1;
  bool raised_ = false;
  std::unique_ptr<QLocalServer> server_;
};

}  // namespace qor::shell

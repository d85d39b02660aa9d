#pragma once
// The untyped part of a state cell. Kept apart from the templates so that the
// meta-object compiler only sees plain Qt code.

#include <QObject>
#include <QString>

namespace qor::state {

// The untyped face of a cell: its name, its change signal and its watcher count.
class CellBase : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString name READ name CONSTANT)

 public:
  explicit CellBase(QString name) : name_(std::move(name)) {}
  QString name() const { return name_; }
  int watcherCount() const { return watchers_; }

 signals:
  void changed();
  // Emitted when the last watcher leaves (families release their cells on it).
  void unwatched();

 protected:
  void watcherAdded() { ++watchers_; }
  void watcherRemoved() {
    if (--watchers_ == 0) emit unwatched();
  }

 private:
  QString name_;
  int watchers_ = 0;
};

}  // namespace qor::state

#pragma once
// Every link a page opens goes through this one object: http, https and mailto go
// to the desktop's opener; anything else (javascript:, file:, custom schemes) is
// refused and logged. Tests give it a sink that records instead of opening.

#include <functional>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace qor::view {

// Whether a link may leave the application: http, https or mailto, with something to open.
bool isOpenableLink(const QUrl& url);

class LinkOpener : public QObject {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  using Sink = std::function<bool(const QUrl&)>;
  explicit LinkOpener(QObject* parent = nullptr);

  // Opens the link when it may be opened; false when it was refused or the desktop
  // could not open it.
  Q_INVOKABLE bool open(const QString& link);
  bool open(const QUrl& url);

  // Where allowed links go; none restores the desktop's opener.
  void setSink(Sink sink);
  // A sink that keeps what it was given, for tests.
  void record();
  QStringList opened() const { return opened_; }

 signals:
  void refused(const QString& link);

 private:
  Sink sink_;
  QStringList opened_;
};

}  // namespace qor::view

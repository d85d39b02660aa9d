#pragma once
// The web engine profiles the views of outside content share: one kept on disk in a
// folder of its own under the application home (cookies, storage, cache) and one
// off the record for views that ask for it. Both are QML objects of the web engine,
// made on the first view that needs one, so the engine is loaded only then; this
// code itself never links it.
//
// Clearing (at sign-out) removes the kept data. A profile in use cannot drop its
// cookies and storage, so a clear asked while views are open empties the cache at
// once and removes the rest when the last of those views closes; a marker file
// makes sure the folder is emptied before the profile opens again, even after a
// crash in between.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;

namespace qor::web {

struct WebDataPaths {
  QString root;       // home/web
  QString storage;    // home/web/profile: cookies, local storage, databases
  QString cache;      // home/web/cache
  QString downloads;  // home/web/downloads: never written, downloads are refused
  QString marker;     // home/web/clear-pending
};
WebDataPaths webDataPaths();

class WebProfiles : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("One store for the process")

 public:
  static WebProfiles& instance();

  // The profile for one more view made by `engine`, or none when it cannot be made
  // (a view without one must show nothing). Each acquire is paired with a release.
  QObject* acquire(QQmlEngine* engine, bool offTheRecord);
  void release(QObject* profile);

  // Removes the kept cookies, storage and cache: true when they are gone now, false
  // when they go once the open views close (or could not all be removed).
  bool clearWebData();
  // Views that use the kept profile now.
  int persistentUsers() const { return persistent_.users; }
  bool clearPending() const { return clearPending_; }

  // The profile's download handler: every download is cancelled.
  Q_INVOKABLE void refuseDownload(QObject* download);

 signals:
  void downloadRefused(const QUrl& url);

 private:
  struct Slot {
    QPointer<QObject> profile;
    int users = 0;
  };
  WebProfiles() = default;
  QObject* make(QQmlEngine* engine, bool offTheRecord);
  void gone();
  // Closes the kept profile once its views are gone; its data goes with it.
  void retire();

  Slot persistent_;
  Slot offTheRecord_;
  QPointer<QObject> retiring_;
  bool clearPending_ = false;
};

// The sign-out clean-up step (see WebProfiles::clearWebData).
bool clearWebData();

}  // namespace qor::web

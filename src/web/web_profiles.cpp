#include "web/web_profiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QVariantMap>

#include "common/app_path.h"
#include "common/file_ext.h"
#include "common/print.h"
#include "web/web_rules.h"

namespace qor::web {

namespace {

const QString kProfileComponent = QStringLiteral("qrc:/qt/qml/Qor/Web/qml/WebProfile.qml");

void log(const QString& text, LogLevel level = LogLevel::info) {
  CommonPrint::log(QStringLiteral("web: ") + text, level);
}

// Empties and removes the data folders; true when none of them is left.
bool wipe(const WebDataPaths& paths) {
  const QString home = AppPath::home();
  bool clean = true;
  for (const QString& dir : {paths.storage, paths.cache, paths.downloads}) {
    const QFileInfo info(dir);
    if (info.isSymLink()) {
      // A link put in place of a data folder goes, what it points at stays.
      QFile::remove(dir);
    } else if (info.exists()) {
      removeTreeInside(home, dir);
      QDir().rmdir(dir);
    }
    if (QFileInfo::exists(dir) || QFileInfo(dir).isSymLink()) clean = false;
  }
  return clean;
}

bool markClearPending(const WebDataPaths& paths) {
  if (!QDir().mkpath(paths.root)) return false;
  QFile marker(paths.marker);
  return marker.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

}  // namespace

WebDataPaths webDataPaths() {
  const QString root = AppPath::home() + QStringLiteral("/web");
  return {root, root + QStringLiteral("/profile"), root + QStringLiteral("/cache"), root + QStringLiteral("/downloads"),
          root + QStringLiteral("/clear-pending")};
}

WebProfiles& WebProfiles::instance() {
  static WebProfiles* store = new WebProfiles;  // lives as long as the process
  return *store;
}

QObject* WebProfiles::acquire(QQmlEngine* engine, bool offTheRecord) {
  // While a cleared profile is still closing, its folder is not free: a view opened
  // meanwhile keeps nothing.
  if (!offTheRecord && !persistent_.profile && retiring_) offTheRecord = true;
  Slot& slot = offTheRecord ? offTheRecord_ : persistent_;
  if (!slot.profile) {
    slot.users = 0;
    slot.profile = make(engine, offTheRecord);
    if (!slot.profile) return nullptr;
  }
  ++slot.users;
  return slot.profile;
}

void WebProfiles::release(QObject* profile) {
  if (!profile) return;
  const bool offTheRecord = profile == offTheRecord_.profile;
  Slot& slot = offTheRecord ? offTheRecord_ : persistent_;
  if (profile != slot.profile || slot.users == 0) return;
  if (--slot.users > 0) return;
  // An unused off-the-record profile goes with what it held; the kept one stays for
  // the next view unless its data is to be removed. Later, so that the views that
  // used it are gone first.
  if (offTheRecord) {
    slot.profile->deleteLater();
    slot.profile = nullptr;
  } else if (clearPending_) {
    retire();
  }
}

void WebProfiles::retire() {
  retiring_ = persistent_.profile;
  persistent_.profile = nullptr;
  persistent_.users = 0;
  if (retiring_) retiring_->deleteLater();
}

QObject* WebProfiles::make(QQmlEngine* engine, bool offTheRecord) {
  if (!engine) return nullptr;
  const WebDataPaths paths = webDataPaths();
  if (!offTheRecord && QFileInfo::exists(paths.marker)) {
    // A clear was asked before this profile last closed, or the process ended first.
    if (wipe(paths)) {
      QFile::remove(paths.marker);
    } else {
      log(QStringLiteral("the kept web data could not be removed; the view opens off the record"), LogLevel::warning);
      offTheRecord = true;
    }
  }
  QQmlComponent component(engine, QUrl(kProfileComponent));
  QVariantMap properties{{QStringLiteral("store"), QVariant::fromValue(static_cast<QObject*>(this))},
                         {QStringLiteral("offTheRecord"), offTheRecord},
                         {QStringLiteral("downloadPath"), paths.downloads}};
  if (!offTheRecord) {
    properties.insert(QStringLiteral("storageName"), QStringLiteral("qor"));
    properties.insert(QStringLiteral("persistentStoragePath"), paths.storage);
    properties.insert(QStringLiteral("cachePath"), paths.cache);
  }
  QObject* profile = component.createWithInitialProperties(properties);
  if (!profile) {
    log(QStringLiteral("the web profile could not be made: ") + component.errorString(), LogLevel::error);
    return nullptr;
  }
  QQmlEngine::setObjectOwnership(profile, QQmlEngine::CppOwnership);
  // The engine outlives every view it made; the profile goes with it at the latest.
  profile->setParent(engine);
  connect(profile, &QObject::destroyed, this, [this] { gone(); });
  return profile;
}

void WebProfiles::gone() {
  if (!persistent_.profile) persistent_.users = 0;
  if (!offTheRecord_.profile) offTheRecord_.users = 0;
  if (!clearPending_ || retiring_ || persistent_.profile) return;
  clearPending_ = false;
  // The marker stays: the engine may still write a last file after its profile is
  // gone, so the folder is emptied once more before the profile opens again.
  if (!wipe(webDataPaths())) log(QStringLiteral("some web data could not be removed yet"), LogLevel::warning);
}

bool WebProfiles::clearWebData() {
  const WebDataPaths paths = webDataPaths();
  if (!markClearPending(paths)) log(QStringLiteral("the web data clear could not be marked"), LogLevel::warning);
  if (persistent_.profile || retiring_) {
    clearPending_ = true;
    if (persistent_.profile) {
      QMetaObject::invokeMethod(persistent_.profile, "clearHttpCache");
      if (persistent_.users == 0) retire();
    }
    log(QStringLiteral("web data is removed once the open web views close"));
    return false;
  }
  const bool clean = wipe(paths);
  if (clean) {
    QFile::remove(paths.marker);
  } else {
    log(QStringLiteral("some web data could not be removed"), LogLevel::warning);
  }
  return clean;
}

void WebProfiles::refuseDownload(QObject* download) {
  if (!download) return;
  const QUrl url = download->property("url").toUrl();
  QMetaObject::invokeMethod(download, "cancel");
  log(QStringLiteral("download refused: ") + addressForLog(url));
  emit downloadRefused(url);
}

bool clearWebData() { return WebProfiles::instance().clearWebData(); }

}  // namespace qor::web

#include "storage/preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "base/clock.h"
#include "common/app_path.h"
#include "common/file_ext.h"
#include "common/print.h"
#include "models/config.h"

namespace qor {

// ---------------------------------------------------------------------------
// PreferenceFile

std::shared_ptr<PreferenceFile> PreferenceFile::open(const QString& path) {
  QFile file(path);
  if (!file.exists()) return std::shared_ptr<PreferenceFile>(new PreferenceFile(path, Json::object()));
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  const QByteArray bytes = file.readAll();
  Json values = Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
  if (!values.is_object()) return nullptr;
  for (const auto& [key, value] : values.items()) {
    (void)key;
    if (!value.is_string() && !value.is_boolean() && !value.is_number_integer()) return nullptr;
  }
  return std::shared_ptr<PreferenceFile>(new PreferenceFile(path, std::move(values)));
}

std::optional<QString> PreferenceFile::getString(const QString& key) const {
  const auto it = values_.find(toStd(key));
  if (it == values_.end() || !it->is_string()) return std::nullopt;
  return toQString(it->get<std::string>());
}

std::optional<bool> PreferenceFile::getBool(const QString& key) const {
  const auto it = values_.find(toStd(key));
  if (it == values_.end() || !it->is_boolean()) return std::nullopt;
  return it->get<bool>();
}

std::optional<qint64> PreferenceFile::getInt(const QString& key) const {
  const auto it = values_.find(toStd(key));
  if (it == values_.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<qint64>();
}

QStringList PreferenceFile::keys() const {
  QStringList out;
  for (const auto& [key, value] : values_.items()) {
    (void)value;
    out.append(toQString(key));
  }
  return out;
}

bool PreferenceFile::put(const QString& key, Json value) {
  Json next = values_;
  next[toStd(key)] = std::move(value);
  return commit(std::move(next));
}

bool PreferenceFile::remove(const QString& key) {
  if (!values_.contains(toStd(key))) return true;
  Json next = values_;
  next.erase(toStd(key));
  return commit(std::move(next));
}

bool PreferenceFile::clear() { return commit(Json::object()); }

bool PreferenceFile::commit(Json values) {
  try {
    const std::string text = values.dump();
    // The file holds sessions and settings: its owner alone may read it, from the first byte.
    FileExt::safeWriteBytes(path_, QByteArray::fromStdString(text), FileAccess::ownerOnly);
  } catch (const std::exception&) {
    return false;
  }
  values_ = std::move(values);
  return true;
}

// ---------------------------------------------------------------------------
// Opening

std::optional<QString> movePreferenceFileAside(const QString& path) {
  const auto aside = keepDamagedFileAside(path);
  if (!aside) return std::nullopt;
  CommonPrint::log(QStringLiteral("preferences: unreadable store moved aside to ") + *aside, LogLevel::warning);
  return aside;
}

Preferences::Preferences(QString filePath, Opener opener) : filePath_(std::move(filePath)) {
  std::shared_ptr<PreferenceFile> file = opener(filePath_);
  if (!file) {
    damagedFileKeptAt_ = movePreferenceFileAside(filePath_);
    if (damagedFileKeptAt_) file = opener(filePath_);
  }
  opened_.resolve(std::move(file));
}

namespace {
std::unique_ptr<Preferences>& instanceSlot() {
  static std::unique_ptr<Preferences> slot;
  return slot;
}
}  // namespace

Preferences& Preferences::instance() {
  auto& slot = instanceSlot();
  if (!slot) slot = std::make_unique<Preferences>(QDir(AppPath::home()).filePath(kFileName));
  return *slot;
}

void Preferences::resetInstanceForTests() { instanceSlot().reset(); }

QCoro::Task<std::shared_ptr<PreferenceFile>> Preferences::store() { co_return co_await opened_; }

// ---------------------------------------------------------------------------
// Operations

QCoro::Task<bool> Preferences::isInit() { co_return (co_await store()) != nullptr; }

template <class R, class Fn>
QCoro::Task<R> Preferences::onStore(R unavailable, Fn fn) {
  const auto s = co_await store();
  co_return s ? R(fn(*s)) : unavailable;
}

QCoro::Task<std::optional<QString>> Preferences::getString(QString key) {
  return onStore(std::optional<QString>(), [key](PreferenceFile& f) { return f.getString(key); });
}

QCoro::Task<bool> Preferences::setString(QString key, QString value) {
  return onStore(false, [key, value](PreferenceFile& f) { return f.setString(key, value); });
}

QCoro::Task<std::optional<bool>> Preferences::getBool(QString key) {
  return onStore(std::optional<bool>(), [key](PreferenceFile& f) { return f.getBool(key); });
}

QCoro::Task<bool> Preferences::setBool(QString key, bool value) {
  return onStore(false, [key, value](PreferenceFile& f) { return f.setBool(key, value); });
}

QCoro::Task<std::optional<qint64>> Preferences::getInt(QString key) {
  return onStore(std::optional<qint64>(), [key](PreferenceFile& f) { return f.getInt(key); });
}

QCoro::Task<bool> Preferences::setInt(QString key, qint64 value) {
  return onStore(false, [key, value](PreferenceFile& f) { return f.setInt(key, value); });
}

QCoro::Task<bool> Preferences::remove(QString key) {
  return onStore(false, [key](PreferenceFile& f) { return f.remove(key); });
}

QCoro::Task<QStringList> Preferences::getKeys() {
  return onStore(QStringList(), [](PreferenceFile& f) { return f.keys(); });
}

QCoro::Task<bool> Preferences::clearPreferences() {
  return onStore(false, [](PreferenceFile& f) { return f.clear(); });
}

QCoro::Task<bool> Preferences::saveConfig(Config config) {
  co_return co_await setString(kConfigKey, toQString(toJson(config).dump()));
}

QCoro::Task<std::optional<Json>> Preferences::getJsonObject(QString key) {
  const auto text = co_await getString(key);
  if (!text) co_return std::nullopt;
  Json doc = Json::parse(text->toStdString(), nullptr, false);
  if (!doc.is_object()) co_return std::nullopt;
  co_return doc;
}

QCoro::Task<std::optional<Json>> Preferences::getConfigMap() { return getJsonObject(kConfigKey); }

QCoro::Task<std::optional<Json>> Preferences::getClashConfigMap() { return getJsonObject(kClashConfigKey); }

QCoro::Task<void> Preferences::clearClashConfig() { co_await remove(kClashConfigKey); }

QCoro::Task<qint64> Preferences::getVersion() { co_return (co_await getInt(kVersionKey)).value_or(0); }

QCoro::Task<bool> Preferences::setVersion() { return setInt(kVersionKey, 1); }

}  // namespace qor

/*
 * Keeps pictures on disk as pairs of a data file and a JSON side file, without an index in memory:
 * paths are computed from the address and the folder is listed when sizes are needed. The
 * modification time of the data file is the only record of use, set from clock() by lookup and
 * put. A put writes both files, stamps the data file and then trims, in that order.
 */
#include "kit/rich/image_file_cache.h"

#include <algorithm>
#include <vector>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "base/clock.h"
#include "common/app_path.h"
#include "common/file_ext.h"

namespace qor::kit {

namespace {

constexpr auto metaSuffix = ".meta";

QString metaPathOf(const QString& dataPath) { return dataPath + QLatin1String(metaSuffix); }

std::optional<ImageCacheMeta> readMeta(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  // The last argument turns exceptions off, so damaged JSON gives a discarded value and the entry
  // counts as absent.
  const Json j = Json::parse(f.readAll().toStdString(), nullptr, false);
  if (j.is_discarded()) return std::nullopt;
  return tryFromJson<ImageCacheMeta>(j);
}

// A use moves the entry to the back of the eviction order.
void markUsed(const QString& path) {
  QFile f(path);
  // ReadWrite keeps the bytes, where WriteOnly alone would empty the file. If opening fails, only
  // the eviction order suffers.
  if (f.open(QIODevice::ReadWrite))
    f.setFileTime(QDateTime::fromMSecsSinceEpoch(clock().nowMillis()), QFileDevice::FileModificationTime);
}

}  // namespace

ImageFileCache::ImageFileCache(QString folder, std::int64_t maxBytes)
    : folder_(std::move(folder)), maxBytes_(maxBytes) {}

ImageFileCache& ImageFileCache::shared() {
  static ImageFileCache cache{QString()};
  return cache;
}

QString ImageFileCache::folder() const {
  // The shared cache follows the home folder, which tests point elsewhere.
  return folder_.isEmpty() ? QDir(AppPath::home()).filePath(QStringLiteral("cache/images")) : folder_;
}

QString ImageFileCache::fileNameFor(const QString& url) {
  return QString::fromLatin1(QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString ImageFileCache::dataPath(const QString& url) const { return QDir(folder()).filePath(fileNameFor(url)); }

std::optional<ImageFileCache::Hit> ImageFileCache::lookup(const QString& url) const {
  const QString path = dataPath(url);
  if (!QFileInfo::exists(path)) return std::nullopt;
  const auto meta = readMeta(metaPathOf(path));
  // A file whose side file is missing or names another address is treated as absent.
  if (!meta || meta->url != url) return std::nullopt;
  // A stale entry is marked as used too.
  markUsed(path);
  return Hit{path, meta->validUntilMs > clock().nowMillis()};
}

QString ImageFileCache::put(const QString& url, const QByteArray& bytes) {
  const QString path = dataPath(url);
  // The bytes go first: if the side file of a new entry then cannot be written, lookup finds none
  // and treats the entry as absent.
  FileExt::safeWriteBytes(path, bytes);
  const ImageCacheMeta meta{url, clock().nowMillis() + freshForMs};
  FileExt::safeWriteBytes(metaPathOf(path), QByteArray::fromStdString(toJson(meta).dump()));
  // Must come before trim, which spares the entry with the newest time.
  markUsed(path);
  trim();
  return path;
}

void ImageFileCache::remove(const QString& url) {
  const QString path = dataPath(url);
  safeDelete(path);
  safeDelete(metaPathOf(path));
}

std::int64_t ImageFileCache::totalBytes() const {
  std::int64_t total = 0;
  for (const QFileInfo& fi : QDir(folder()).entryInfoList(QDir::Files))
    if (!fi.fileName().endsWith(QLatin1String(metaSuffix))) total += fi.size();
  return total;
}

void ImageFileCache::trim() const {
  QFileInfoList files;
  std::int64_t total = 0;
  for (const QFileInfo& fi : QDir(folder()).entryInfoList(QDir::Files)) {
    if (fi.fileName().endsWith(QLatin1String(metaSuffix))) continue;
    files.push_back(fi);
    total += fi.size();
  }
  if (total <= maxBytes_) return;
  // Longest unused first. With a bound of 100 and sizes 40, 50 and 30 in this order, the total of
  // 120 falls to 80 after the first removal and the other two stay.
  std::sort(files.begin(), files.end(),
            [](const QFileInfo& a, const QFileInfo& b) { return a.lastModified() < b.lastModified(); });
  // The newest entry stays even when it alone is over the bound.
  for (qsizetype i = 0; i + 1 < files.size() && total > maxBytes_; ++i) {
    total -= files[i].size();
    safeDelete(files[i].filePath());
    // Side files are not counted in the total, so one left behind would never be found by a later
    // trim.
    safeDelete(metaPathOf(files[i].filePath()));
  }
}

}  // namespace qor::kit

#pragma once
// The file cache of remote pictures, in one folder under the application home. An
// entry is the picture's bytes in a file named by the SHA-256 of its address (an
// address never becomes a path), with a side file that records the address and
// until when the entry is fresh. The folder is kept under a size bound by removing
// the entries used longest ago.

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QString>

#include "base/record.h"

namespace qor::kit {

struct ImageCacheMeta {
  QOR_RECORD(ImageCacheMeta)
  QString url;
  std::int64_t validUntilMs = 0;  // Unix milliseconds
  static constexpr auto fields() { return std::tuple{QOR_FIELD(url, "url"), QOR_FIELD(validUntilMs, "validUntil")}; }
};

class ImageFileCache {
 public:
  static constexpr std::int64_t defaultMaxBytes = 100LL * 1024 * 1024;
  // How long a downloaded picture is served without asking the network again.
  static constexpr std::int64_t freshForMs = 7LL * 24 * 3600 * 1000;

  // An empty folder means home/cache/images, whatever the home folder is at the time.
  explicit ImageFileCache(QString folder, std::int64_t maxBytes = defaultMaxBytes);

  // The application's cache: home/cache/images, looked up when first used.
  static ImageFileCache& shared();

  struct Hit {
    QString path;
    bool fresh = false;  // its validity end lies after the current time
  };
  // The stored file for the address; a use counts for the eviction order.
  std::optional<Hit> lookup(const QString& url) const;
  // Stores the bytes for the address, fresh for freshForMs from now, then trims the
  // folder to its bound. Returns the file's path; throws FileError when it cannot write.
  QString put(const QString& url, const QByteArray& bytes);
  void remove(const QString& url);

  QString folder() const;
  std::int64_t maxBytes() const { return maxBytes_; }
  // The size of every picture file in the folder.
  std::int64_t totalBytes() const;
  // The file name of an address: the lower-case hex SHA-256 of its UTF-8 text.
  static QString fileNameFor(const QString& url);

 private:
  QString dataPath(const QString& url) const;
  void trim() const;

  QString folder_;
  std::int64_t maxBytes_;
};

}  // namespace qor::kit

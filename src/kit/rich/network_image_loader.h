#pragma once
// Loads the pictures of rich content: http and https addresses only, with the
// request headers of the content image, through the file cache (a fresh entry is
// served without asking the network), decoded at the size asked: the width it is
// shown at, or a height (the banners decode at twice their shown height), keeping
// the aspect. Decoded pictures of fresh entries are kept in memory by address and
// decode size, so a picture shown again is not decoded again.

#include <cstdint>
#include <optional>

#include <QCache>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include "base/ordered_map.h"

class QNetworkAccessManager;

namespace qor::kit {

class ImageFileCache;

struct NetworkImageRequest {
  QString url;  // the normalised address
  OrderedMap<QByteArray> headers;
  int decodeWidth = 1;
  // Above 0: the picture is decoded at this height instead (never enlarged), its
  // width following the aspect; the width above is then not used.
  int decodeHeight = 0;
};

enum class ImageLoadError {
  none,
  refused,      // not an http or https address: nothing was requested
  network,      // no answer, an error status or a time-out
  tooLarge,     // over the download limit
  notImage,     // the answer declared another kind of content
  undecodable,  // the bytes are no picture
};

struct NetworkImageResult {
  QImage image;
  ImageLoadError error = ImageLoadError::none;
  bool fromCache = false;
  bool ok() const { return error == ImageLoadError::none; }
};

class NetworkImageLoader : public QObject {
  Q_OBJECT
 public:
  static constexpr std::int64_t maxDownloadBytes = 10LL * 1024 * 1024;
  static constexpr std::int64_t timeLimitMs = 30000;
  // The decoded pictures kept in memory, in bytes of pixels.
  static constexpr qsizetype memoryBytes = 32LL * 1024 * 1024;

  // Uses the given network access manager, or one of its own.
  explicit NetworkImageLoader(ImageFileCache& cache, QNetworkAccessManager* network = nullptr,
                              QObject* parent = nullptr);

  // The loader of the application's file cache.
  static NetworkImageLoader& shared();

  // A content picture: a fresh cached file (its decode from memory when this size was
  // decoded before), else the network; decoded at the request's size. Only pictures
  // that decode are stored.
  QCoro::Task<NetworkImageResult> load(NetworkImageRequest request);

  // Downloads the address into the file cache (a small picture shown from its cached
  // file); the stored file's path, or none when the download failed.
  QCoro::Task<std::optional<QString>> refresh(QString url);

  // The bytes decoded as a raster picture at the given width (0: its own), keeping
  // the aspect ratio; null when they are no raster picture.
  static QImage decodeAtWidth(const QByteArray& bytes, int width);
  // The bytes decoded at the given height (0: its own), keeping the aspect ratio and
  // never larger than the picture itself; null when they are no raster picture.
  static QImage decodeAtHeight(const QByteArray& bytes, int height);

  // How many decoded pictures memory holds.
  int decodedInMemory() const { return static_cast<int>(decoded_.count()); }

 private:
  struct Fetched {
    QByteArray bytes;
    ImageLoadError error = ImageLoadError::none;
  };
  // One GET with the headers, the time limit and the download limit; only answers
  // that declare a picture (or nothing) count.
  QCoro::Task<Fetched> fetch(QString url, OrderedMap<QByteArray> headers);
  static QImage decode(const QByteArray& bytes, const NetworkImageRequest& request);
  // The memory key: the address and the size it was decoded at.
  static QString decodedKey(const NetworkImageRequest& request);
  void remember(const NetworkImageRequest& request, const QImage& image);
  // New bytes for the address: the decodes of the old ones go.
  void forgetDecoded(const QString& url);

  ImageFileCache& cache_;
  QPointer<QNetworkAccessManager> network_;
  QCache<QString, QImage> decoded_{memoryBytes};
};

}  // namespace qor::kit

#pragma once
// Loads the pictures of rich content: http and https addresses only, with the
// request headers of the content image, through the file cache (a fresh entry is
// served without asking the network), decoded at the width it is shown at.

#include <cstdint>
#include <optional>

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

  // Uses the given network access manager, or one of its own.
  explicit NetworkImageLoader(ImageFileCache& cache, QNetworkAccessManager* network = nullptr,
                              QObject* parent = nullptr);

  // The loader of the application's file cache.
  static NetworkImageLoader& shared();

  // A content picture: a fresh cached file, else the network; decoded at the
  // request's width. Only pictures that decode are stored.
  QCoro::Task<NetworkImageResult> load(NetworkImageRequest request);

  // Downloads the address into the file cache (a small picture shown from its cached
  // file); the stored file's path, or none when the download failed.
  QCoro::Task<std::optional<QString>> refresh(QString url);

  // The bytes decoded as a raster picture at the given width (0: its own), keeping
  // the aspect ratio; null when they are no raster picture.
  static QImage decodeAtWidth(const QByteArray& bytes, int width);

 private:
  struct Fetched {
    QByteArray bytes;
    ImageLoadError error = ImageLoadError::none;
  };
  // One GET with the headers, the time limit and the download limit; only answers
  // that declare a picture (or nothing) count.
  QCoro::Task<Fetched> fetch(QString url, OrderedMap<QByteArray> headers);

  ImageFileCache& cache_;
  QPointer<QNetworkAccessManager> network_;
};

}  // namespace qor::kit

/*
 * Gets a picture from memory, from the file cache or from the network, in that order, and stores a
 * fetched one in both caches. The memory copy is used only after the file cache has reported a
 * fresh entry, so the file's validity governs both. Files are kept per address, decoded images per
 * address and size, which is why new bytes must first clear the decoded images of their address.
 * Failed loads come back as an error code in the result.
 */
#include "kit/rich/network_image_loader.h"

#include <algorithm>
#include <functional>

#include <QBuffer>
#include <QCoreApplication>
#include <QCoro/QCoroNetworkReply>
#include <QFile>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include "base/async.h"
#include "common/file_ext.h"
#include "kit/rich/image_file_cache.h"
#include "kit/rich/rich_image.h"

namespace qor::kit {

namespace {

bool declaresImage(const QNetworkReply& reply) {
  const QString type = reply.header(QNetworkRequest::ContentTypeHeader).toString().trimmed().toLower();
  // A missing or generic type passes, and decoding decides later. Comparing only the start admits
  // parameters behind the type.
  return type.isEmpty() || type.startsWith(u"image/") || type.startsWith(u"application/octet-stream");
}

// Has no time limit of its own (-1); fetch sets one around it. The reply must live until the task
// ends.
QCoro::Task<bool> finished(QNetworkReply* reply) {
  if (!reply->isFinished()) co_await qCoro(reply).waitForFinished(std::chrono::milliseconds(-1));
  co_return true;
}

// The bytes as a raster picture at the size `target` gives for its own (an invalid
// size: its own); null for a vector drawing or bytes that are no picture.
QImage decodeRaster(const QByteArray& bytes, const std::function<QSize(QSize)>& target) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // Raster formats only: a vector drawing is no content picture.
  if (reader.format().startsWith("svg")) return {};
  // The size is read before the pixels, and the scaled size must be set before read() to have an
  // effect. A format that does not tell its size is decoded at its own.
  if (const QSize size = reader.size(); size.isValid()) {
    if (const QSize scaled = target(size); scaled.isValid()) reader.setScaledSize(scaled);
  }
  return reader.read();
}

}  // namespace

NetworkImageLoader::NetworkImageLoader(ImageFileCache& cache, QNetworkAccessManager* network, QObject* parent)
    : QObject(parent), cache_(cache), network_(network ? network : new QNetworkAccessManager(this)) {}

NetworkImageLoader& NetworkImageLoader::shared() {
  // Owned by the application object, so that its network access ends before Qt's.
  static QPointer<NetworkImageLoader> loader;
  // The QPointer becomes null when the application object deletes the loader, so a later call
  // makes a new one instead of returning a dead object.
  if (!loader) loader = new NetworkImageLoader(ImageFileCache::shared(), nullptr, QCoreApplication::instance());
  return *loader;
}

// Scales up as well as down: 800 x 600 at width 400 gives 400 x 300. A very flat picture keeps at
// least one row, so 4000 x 2 at width 100 gives 100 x 1. A width of zero or less leaves the
// picture's own size.
QImage NetworkImageLoader::decodeAtWidth(const QByteArray& bytes, int width) {
  return decodeRaster(bytes, [width](QSize size) {
    return size.width() > 0 && width > 0
               ? QSize(width, std::max(1, qRound(double(size.height()) * width / size.width())))
               : QSize();
  });
}

QImage NetworkImageLoader::decodeAtHeight(const QByteArray& bytes, int height) {
  // Only ever smaller: a larger decode would cost memory and show nothing more.
  return decodeRaster(bytes, [height](QSize size) {
    // 300 x 200 at height 100 gives 150 x 100; a picture 80 high keeps its size.
    return size.height() > height && height > 0
               ? QSize(std::max(1, qRound(double(size.width()) * height / size.height())), height)
               : QSize();
  });
}

// A positive height wins over the width. decodedKey makes the same choice, and the two must agree,
// or an image would be found under the wrong size.
QImage NetworkImageLoader::decode(const QByteArray& bytes, const NetworkImageRequest& request) {
  return request.decodeHeight > 0 ? decodeAtHeight(bytes, request.decodeHeight)
                                  : decodeAtWidth(bytes, request.decodeWidth);
}

// The size stands first and holds no blank, as in "h48" or "w320", so the address is what follows
// the first blank; forgetDecoded relies on this.
QString NetworkImageLoader::decodedKey(const NetworkImageRequest& request) {
  const QString size = request.decodeHeight > 0 ? QStringLiteral("h") + QString::number(request.decodeHeight)
                                                : QStringLiteral("w") + QString::number(request.decodeWidth);
  return size + u' ' + request.url;
}

void NetworkImageLoader::remember(const NetworkImageRequest& request, const QImage& image) {
  const qsizetype cost = std::max<qsizetype>(1, image.sizeInBytes());
  // QCache takes ownership of the inserted image and evicts by cost, here bytes. An image over the
  // whole limit would be deleted at once, so it is not inserted.
  if (cost <= decoded_.maxCost()) decoded_.insert(decodedKey(request), new QImage(image), cost);
}

void NetworkImageLoader::forgetDecoded(const QString& url) {
  const QString suffix = u' ' + url;
  // Covers the address at whatever size it was decoded. The test of the first blank matters for
  // addresses with a blank: "w10 a b" ends with " b" but belongs to "a b". keys() returns a copy,
  // so removing inside the loop is fine.
  for (const QString& key : decoded_.keys())
    if (key.endsWith(suffix) && key.indexOf(u' ') == key.size() - suffix.size()) decoded_.remove(key);
}

// The request is taken by value because the coroutine may resume after the caller's object is
// gone.
QCoro::Task<NetworkImageResult> NetworkImageLoader::load(NetworkImageRequest request) {
  NetworkImageResult result;
  if (!isNetworkImageUrl(request.url)) {
    result.error = ImageLoadError::refused;
    co_return result;
  }
  // A stale entry is not shown, even if the fetch that follows fails.
  if (const auto hit = cache_.lookup(request.url); hit && hit->fresh) {
    if (const QImage* known = decoded_.object(decodedKey(request))) {
      result.image = *known;
      result.fromCache = true;
      co_return result;
    }
    QFile file(hit->path);
    if (file.open(QIODevice::ReadOnly)) {
      result.image = decode(file.readAll(), request);
      if (!result.image.isNull()) {
        result.fromCache = true;
        remember(request, result.image);
        co_return result;
      }
    }
    // A damaged entry would fail every retry: drop it and ask the network.
    cache_.remove(request.url);
  }
  const QString url = request.url;
  auto fetching = fetch(url, request.headers);
  const Fetched fetched = co_await fetching;
  if (fetched.error != ImageLoadError::none) {
    result.error = fetched.error;
    co_return result;
  }
  // Decoding comes before storing, so bytes that are no picture do not reach the file cache from
  // here.
  result.image = decode(fetched.bytes, request);
  if (result.image.isNull()) {
    result.error = ImageLoadError::undecodable;
    co_return result;
  }
  forgetDecoded(url);
  remember(request, result.image);
  try {
    cache_.put(url, fetched.bytes);
  } catch (const FileError&) {
    // The picture is shown all the same; it is fetched again next time.
  }
  co_return result;
}

// Goes to the network whatever the caches hold. The bytes are stored without decoding; if they are
// no picture, the next load finds that out and removes the entry.
QCoro::Task<std::optional<QString>> NetworkImageLoader::refresh(QString url) {
  if (!isNetworkImageUrl(url)) co_return std::nullopt;
  const OrderedMap<QByteArray> noHeaders;
  auto fetching = fetch(url, noHeaders);
  const Fetched fetched = co_await fetching;
  if (fetched.error != ImageLoadError::none) co_return std::nullopt;
  forgetDecoded(url);
  try {
    co_return cache_.put(url, fetched.bytes);
  } catch (const FileError&) {
    co_return std::nullopt;
  }
}

QCoro::Task<NetworkImageLoader::Fetched> NetworkImageLoader::fetch(QString url, OrderedMap<QByteArray> headers) {
  Fetched result;
  QNetworkRequest req{QUrl(url)};
  for (const auto& [name, value] : headers) req.setRawHeader(name.toUtf8(), value);
  QNetworkReply* reply = network_->get(req);
  bool tooLarge = false;
  connect(reply, &QNetworkReply::downloadProgress, reply, [reply, &tooLarge](qint64 received, qint64 total) {
    // The announced total stops a large download early. It is -1 when the server gives no length,
    // and then only the received bytes count.
    if (received > maxDownloadBytes || total > maxDownloadBytes) {
      tooLarge = true;
      reply->abort();
    }
  });
  auto wait = finished(reply);
  const auto done = co_await async::withTimeout(std::move(wait), timeLimitMs);
  if (!done) {
    reply->abort();
    // The progress handler writes to a local of this coroutine, so the reply must have finished
    // before the function goes on and returns.
    if (!reply->isFinished()) co_await finished(reply);
  }
  // Deletion waits for the event loop, so the reply can still be read below.
  reply->deleteLater();
  // Tested first because abort() also sets an error on the reply, which would otherwise be
  // reported as a network failure.
  if (tooLarge)
    result.error = ImageLoadError::tooLarge;
  else if (!done || reply->error() != QNetworkReply::NoError)
    result.error = ImageLoadError::network;
  else if (!declaresImage(*reply))
    result.error = ImageLoadError::notImage;
  else
    result.bytes = reply->readAll();
  co_return result;
}

}  // namespace qor::kit

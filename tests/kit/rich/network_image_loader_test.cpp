/*
 * Runs the image loader, its file cache and the two image items against an HTTP server inside the
 * test process. ImageOrigin serves pictures and faulty answers and logs the requests it handles,
 * so a test can tell a cache hit from a download by counting. NetworkImageLoaderTest puts the home
 * folder, and with it the shared cache, in a temporary directory. A virtual clock is stepped
 * forward to age files or reach the time limit. runTask waits for a load's result, and spinUntil
 * for an item to reach a state.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QImage>
#include <QPainter>
#include <QTcpServer>
#include <QTemporaryDir>

#include "base/clock.h"
#include "common/app_path.h"
#include "common/user_agent.h"
#include "kit/rich/image_file_cache.h"
#include "kit/rich/network_image_loader.h"
#include "kit/rich/rich_image.h"
#include "kit/rich/rich_items.h"
#include "kit/rich/rich_test_support.h"
#include "support/async_test.h"

namespace qor::kit {
namespace {

using test::pngBytes;

// A picture origin on 127.0.0.1 that records what each request carried.
class ImageOrigin {
 public:
  // The routes differ in what is wrong with the answer: /page.png is labelled as HTML, while
  // /broken.png claims to be a PNG and holds none. This keeps the errors notImage and undecodable
  // apart. A path without a route gets a 404 from the server and is not logged.
  ImageOrigin() {
    server.route("/pic.png", [this](const QHttpServerRequest& r) {
      record(r);
      return QHttpServerResponse("image/png", pngBytes(40, 20));
    });
    server.route("/banner.png", [this](const QHttpServerRequest& r) {
      record(r);
      return QHttpServerResponse("image/png", pngBytes(2400, 1200));
    });
    server.route("/flaky.png", [this](const QHttpServerRequest& r) {
      record(r);
      if (++flakyCalls == 1) return QHttpServerResponse(QHttpServerResponse::StatusCode::InternalServerError);
      return QHttpServerResponse("image/png", pngBytes(40, 20));
    });
    server.route("/page.png", [this](const QHttpServerRequest& r) {
      record(r);
      return QHttpServerResponse("text/html", QByteArray("<html><script>x</script></html>"));
    });
    server.route("/broken.png", [this](const QHttpServerRequest& r) {
      record(r);
      return QHttpServerResponse("image/png", QByteArray("not a picture at all"));
    });
    server.route("/huge.png", [this](const QHttpServerRequest& r) {
      record(r);
      return QHttpServerResponse("image/png", QByteArray(NetworkImageLoader::maxDownloadBytes + 4096, 'x'));
    });
    const QByteArray svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\"><rect width=\"16\" height=\"16\" "
        "fill=\"red\"/></svg>";
    for (const char* path : {"/logo.svg", "/LOGO.SVG"}) {
      server.route(path, [this, svg](const QHttpServerRequest& r) {
        record(r);
        return QHttpServerResponse("image/svg+xml", svg);
      });
    }
    // No port is given, so the system picks a free one; 0 means that listening failed, which SetUp
    // checks.
    port = server.listen(QHostAddress::LocalHost);
  }

  QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path); }
  int count(const QString& path) const { return static_cast<int>(requests.count(path)); }

  struct Seen {
    QByteArray userAgent, accept, referer;
    QString query;
  };
  QHttpServer server;
  quint16 port = 0;
  QStringList requests;
  Seen last;
  int flakyCalls = 0;

 private:
  void record(const QHttpServerRequest& r) {
    requests.push_back(r.url().path());
    last = Seen{r.value("User-Agent"), r.value("Accept"), r.value("Referer"), r.url().query(QUrl::FullyDecoded)};
  }
};

class NetworkImageLoaderTest : public ::testing::Test {
 protected:
  // A fatal assertion here skips the test body. The home folder is moved before the body runs,
  // since the cache files lie under it.
  void SetUp() override {
    ASSERT_NE(origin.port, 0);
    AppPath::setHomeForTests(home.path());
  }
  void TearDown() override { AppPath::setHomeForTests(std::nullopt); }

  // Takes the address as written in an HTML attribute, normalises it, adds the headers made for it
  // and waits for the result. An address that is not allowed also goes to the loader, which
  // answers refused.
  NetworkImageResult load(const QString& src, int decodeWidth = 10) {
    const QString url = normalizeRichHtmlImageUrl(src);
    return test::runTask(loader.load(NetworkImageRequest{url, httpHeadersForRichHtmlImage(url), decodeWidth}));
  }

  // Members are destroyed in reverse order: the loader goes first, while the origin, the folder
  // and the clock it works with still exist.
  ScopedVirtualClock clock;
  QTemporaryDir home;
  ImageOrigin origin;
  NetworkImageLoader loader{ImageFileCache::shared()};
};

TEST_F(NetworkImageLoaderTest, SendsTheImageHeadersAndDecodesAtTheWidth) {
  // The &amp; is HTML escaping and reaches the server as &. The 40 by 20 picture at width 10
  // becomes 10 by 5, and the referer is the address's origin without port or path.
  const auto result = load(origin.url("/pic.png?x=1&amp;y=2"), 10);
  ASSERT_TRUE(result.ok());
  EXPECT_FALSE(result.fromCache);
  EXPECT_EQ(result.image.size(), QSize(10, 5));
  EXPECT_EQ(origin.last.userAgent, browserUserAgentBase().toUtf8());
  EXPECT_EQ(origin.last.accept, "image/avif,image/webp,image/apng,image/*,*/*;q=0.8");
  EXPECT_EQ(origin.last.referer, "http://127.0.0.1/");
  EXPECT_EQ(origin.last.query, "x=1&y=2");
}

TEST_F(NetworkImageLoaderTest, AFreshCacheEntryIsServedWithoutARequest) {
  ASSERT_TRUE(load(origin.url("/pic.png"), 40).ok());
  const QString cached =
      QDir(AppPath::home()).filePath("cache/images/" + ImageFileCache::fileNameFor(origin.url("/pic.png")));
  EXPECT_TRUE(QFile::exists(cached));

  // Another width than the first load's: the cache file holds the downloaded bytes, so a new size
  // is decoded from it without a request.
  const auto again = load(origin.url("/pic.png"), 20);
  ASSERT_TRUE(again.ok());
  EXPECT_TRUE(again.fromCache);
  EXPECT_EQ(again.image.size(), QSize(20, 10));
  EXPECT_EQ(origin.count("/pic.png"), 1);

  // Once stale, the entry is refreshed from the network.
  clock->advance(ImageFileCache::freshForMs + 1);
  const auto stale = load(origin.url("/pic.png"), 20);
  ASSERT_TRUE(stale.ok());
  EXPECT_FALSE(stale.fromCache);
  EXPECT_EQ(origin.count("/pic.png"), 2);
}

// A decode by height keeps the aspect and never enlarges; each address and size is
// decoded once while its file stays fresh, and a stale file is fetched and decoded anew.
TEST_F(NetworkImageLoaderTest, ADecodeByHeightKeepsTheAspectAndIsKeptPerSize) {
  // The width of 1 shows which dimension was used: with a height set it must be ignored, and with
  // height 0 it gives a 1 by 1 picture. For the 2400 by 1200 banner, height 290 gives 2400 * 290 /
  // 1200 = 580.
  const auto byHeight = [&](const QString& path, int height) {
    const QString url = origin.url(path);
    return test::runTask(loader.load(NetworkImageRequest{url, httpHeadersForRichHtmlImage(url), 1, height}));
  };
  const struct {
    const char* path;
    int height;
    QSize decoded;
  } cases[] = {
      {"/banner.png", 290, {580, 290}},
      {"/banner.png", 200, {400, 200}},
      {"/banner.png", 0, {1, 1}},   // no height: the width of 1 is asked
      {"/pic.png", 290, {40, 20}},  // smaller than asked: its own size
  };
  for (const auto& c : cases) {
    const auto result = byHeight(c.path, c.height);
    ASSERT_TRUE(result.ok()) << c.path << " " << c.height;
    EXPECT_EQ(result.image.size(), c.decoded) << c.path << " " << c.height;
  }
  EXPECT_EQ(origin.count("/banner.png"), 1);
  EXPECT_EQ(loader.decodedInMemory(), 4);

  const auto again = byHeight("/banner.png", 290);
  EXPECT_TRUE(again.fromCache);
  EXPECT_EQ(again.image.size(), QSize(580, 290));
  EXPECT_EQ(loader.decodedInMemory(), 4) << "decoded a second time";

  // Of the four decodes the three of the banner are dropped and one is made from the new bytes,
  // which with that of /pic.png leaves two.
  clock->advance(ImageFileCache::freshForMs + 1);
  const auto stale = byHeight("/banner.png", 290);
  EXPECT_FALSE(stale.fromCache);
  EXPECT_EQ(stale.image.size(), QSize(580, 290));
  EXPECT_EQ(origin.count("/banner.png"), 2);
  // The old bytes' other decodes went with them.
  EXPECT_EQ(loader.decodedInMemory(), 2);
}

// The banner's picture: decoded at the height it is given whatever its width, drawn
// over the whole item.
TEST_F(NetworkImageLoaderTest, AnImageItemDecodesAtItsDecodeHeight) {
  RichImageItem item;
  item.setLoader(&loader);
  // The address comes first, the size later (the page lays the item out).
  item.setDecodeHeight(290);
  item.setStretch(true);
  item.setSrc(origin.url("/banner.png"));
  item.setSize(QSizeF(1000, 145));
  ASSERT_TRUE(test::spinUntil([&] { return item.show() == int(RichImageShow::picture); }));
  EXPECT_EQ(item.picture().size(), QSize(580, 290));
  QImage canvas(1000, 145, QImage::Format_ARGB32);
  canvas.fill(Qt::white);
  {
    QPainter painter(&canvas);
    item.paint(&painter);
  }
  // All but the rounded corners (a fitted picture would cover 290 of the 1000).
  EXPECT_GT(test::pixelsNear(canvas, Qt::red), 1000 * 145 * 98 / 100);
  // A new width must cause neither a decode at another size nor a second request; turning the
  // event loop first lets work queued by the change run.
  item.setWidth(1400);
  QCoreApplication::processEvents();
  EXPECT_EQ(item.picture().size(), QSize(580, 290));
  EXPECT_EQ(origin.count("/banner.png"), 1);
}

TEST_F(NetworkImageLoaderTest, FileAndOtherSchemesAreRefusedWithoutReading) {
  // A real picture lies at this path, so a refusal cannot come from a file that is absent or
  // unreadable. It is tried both as a file: address and as a bare path.
  const QString local = QDir(home.path()).filePath("secret.png");
  {
    QFile f(local);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pngBytes(8, 8));
  }
  for (const QString& src : {QUrl::fromLocalFile(local).toString(), QStringLiteral("data:image/png;base64,AAAA"),
                             QStringLiteral("qrc:/x.png"), local}) {
    const auto result = load(src);
    EXPECT_EQ(result.error, ImageLoadError::refused) << src.toStdString();
    EXPECT_TRUE(result.image.isNull());
  }
  EXPECT_TRUE(origin.requests.isEmpty());
}

TEST_F(NetworkImageLoaderTest, FailuresAreNotCached) {
  EXPECT_EQ(load(origin.url("/page.png")).error, ImageLoadError::notImage);
  EXPECT_EQ(load(origin.url("/broken.png")).error, ImageLoadError::undecodable);
  EXPECT_EQ(load(origin.url("/broken.png")).error, ImageLoadError::undecodable);
  EXPECT_EQ(origin.count("/broken.png"), 2);
  EXPECT_EQ(load(origin.url("/missing.png")).error, ImageLoadError::network);
  EXPECT_EQ(load(origin.url("/huge.png")).error, ImageLoadError::tooLarge);
  EXPECT_EQ(ImageFileCache::shared().totalBytes(), 0);
}

TEST_F(NetworkImageLoaderTest, AnOriginThatNeverAnswersFailsAtTheTimeLimit) {
  // Listens but is not read from: the system completes the connection and no answer follows, so
  // only the time limit can end the load.
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  const QString url = QStringLiteral("http://127.0.0.1:%1/slow.png").arg(silent.serverPort());
  auto task = loader.load(NetworkImageRequest{url, httpHeadersForRichHtmlImage(url), 10});
  ASSERT_TRUE(test::spinUntil([&] { return silent.hasPendingConnections(); }));
  // The clock moves once the connection is there, so the request is under way before time passes.
  // One millisecond short of the limit the task is still open, and the next one ends it.
  clock->advance(NetworkImageLoader::timeLimitMs - 1);
  QCoreApplication::processEvents();
  EXPECT_FALSE(task.isReady());
  clock->advance(1);
  EXPECT_EQ(test::runTask(std::move(task)).error, ImageLoadError::network);
}

TEST_F(NetworkImageLoaderTest, ADamagedCacheEntryIsFetchedAgain) {
  // The entry is fresh by age and fails at decoding. The last line shows that the downloaded bytes
  // took its place, since the next load is answered from the cache.
  ImageFileCache::shared().put(origin.url("/pic.png"), "garbage");
  const auto result = load(origin.url("/pic.png"));
  ASSERT_TRUE(result.ok());
  EXPECT_FALSE(result.fromCache);
  EXPECT_EQ(origin.count("/pic.png"), 1);
  EXPECT_TRUE(load(origin.url("/pic.png")).fromCache);
}

TEST_F(NetworkImageLoaderTest, RetryLoadsAgainUnderANewKey) {
  // The key is the address, # and the number of retries. It changes inside retry(), before the new
  // load ends, so it is compared without waiting.
  RichImageItem item;
  item.setLoader(&loader);
  item.setWidth(40);
  item.setSrc(origin.url("/flaky.png"));
  ASSERT_TRUE(test::spinUntil([&] { return item.show() == int(RichImageShow::errorCard); }));
  EXPECT_EQ(item.identityKey(), origin.url("/flaky.png") + "#0");

  item.retry();
  EXPECT_EQ(item.identityKey(), origin.url("/flaky.png") + "#1");
  ASSERT_TRUE(test::spinUntil([&] { return item.show() == int(RichImageShow::picture); }));
  EXPECT_EQ(item.picture().width(), 40);
  EXPECT_DOUBLE_EQ(item.implicitHeight(), 20);
  EXPECT_EQ(origin.count("/flaky.png"), 2);

  // A later press is one more attempt; this one is answered from the fresh file.
  item.retry();
  EXPECT_EQ(item.identityKey(), origin.url("/flaky.png") + "#2");
  ASSERT_TRUE(test::spinUntil([&] { return item.show() == int(RichImageShow::picture); }));
}

// Both outcomes are settled within setSrc, so nothing is waited for. A blank source takes up no
// room, whereas a refused one shows the error card.
TEST_F(NetworkImageLoaderTest, ARefusedOrBlankSourceRequestsNothing) {
  RichImageItem refused;
  refused.setLoader(&loader);
  refused.setWidth(40);
  refused.setSrc("file:///etc/passwd");
  EXPECT_EQ(refused.show(), int(RichImageShow::errorCard));
  RichImageItem blank;
  blank.setLoader(&loader);
  blank.setWidth(40);
  blank.setSrc("   ");
  EXPECT_EQ(blank.show(), int(RichImageShow::nothing));
  EXPECT_DOUBLE_EQ(blank.implicitHeight(), 0);
  EXPECT_TRUE(origin.requests.isEmpty());
}

class CachedImageItemTest : public NetworkImageLoaderTest {
 protected:
  // The address is set last because that starts the item's one load; the loader and the size have
  // to be in place by then.
  std::unique_ptr<CachedImageItem> make(const QString& url) {
    auto item = std::make_unique<CachedImageItem>();
    item->setLoader(&loader);
    item->setSize(QSizeF(42, 42));
    item->setUrl(url);
    return item;
  }
};

TEST_F(CachedImageItemTest, AFreshCachedFileIsShownWithoutARequest) {
  const QString url = origin.url("/pic.png");
  ImageFileCache::shared().put(url, pngBytes(30, 30));
  const auto item = make(url);
  // Checked without turning the event loop: the fresh file is shown as part of setUrl. The loop
  // then runs so that a request, had one been queued, could show up in the log.
  EXPECT_TRUE(item->hasPicture());
  QCoreApplication::processEvents();
  EXPECT_TRUE(origin.requests.isEmpty());
}

TEST_F(CachedImageItemTest, AStaleFileIsShownAtOnceThenRefreshed) {
  const QString url = origin.url("/pic.png");
  ImageFileCache::shared().put(url, pngBytes(30, 30));
  clock->advance(ImageFileCache::freshForMs + 1);
  const auto item = make(url);
  EXPECT_TRUE(item->hasPicture());
  // hasPicture is already true from the old file, so the end of the refresh is read from the cache
  // entry turning fresh. value() relies on the entry staying in place meanwhile.
  ASSERT_TRUE(test::spinUntil([&] { return ImageFileCache::shared().lookup(url).value().fresh; }));
  EXPECT_EQ(origin.count("/pic.png"), 1);
}

TEST_F(CachedImageItemTest, WithoutACachedFileTheDownloadIsShown) {
  const auto item = make(origin.url("/pic.png"));
  EXPECT_FALSE(item->hasPicture());
  ASSERT_TRUE(test::spinUntil([&] { return item->hasPicture(); }));
  // The load runs once: another address on the same item starts nothing.
  item->setUrl(origin.url("/logo.svg"));
  QCoreApplication::processEvents();
  EXPECT_EQ(origin.requests, QStringList{"/pic.png"});
}

TEST_F(CachedImageItemTest, AFailedDownloadKeepsTheStaleFile) {
  const QString url = origin.url("/page.png");  // answers with no picture
  const QString path = ImageFileCache::shared().put(url, pngBytes(30, 30));
  clock->advance(ImageFileCache::freshForMs + 1);
  const auto item = make(url);
  ASSERT_TRUE(test::spinUntil([&] { return origin.count("/page.png") == 1; }));
  QCoreApplication::processEvents();
  EXPECT_TRUE(item->hasPicture());
  EXPECT_EQ(item->currentFile(), path);
}

TEST_F(CachedImageItemTest, SvgOnlyForALowerCaseEnding) {
  const auto svg = make(origin.url("/logo.svg"));
  // The file name is what shows that the load is over; for the capitals below, hasPicture stays
  // false and could not tell.
  ASSERT_TRUE(test::spinUntil([&] { return !svg->currentFile().isEmpty(); }));
  EXPECT_TRUE(svg->hasPicture());
  // Written in capitals, the address names a raster picture; the drawing does not decode as one.
  const auto upper = make(origin.url("/LOGO.SVG"));
  ASSERT_TRUE(test::spinUntil([&] { return !upper->currentFile().isEmpty(); }));
  EXPECT_FALSE(upper->hasPicture());
}

TEST_F(CachedImageItemTest, OtherSchemesShowThePlaceholderWithoutARequest) {
  for (const char* url : {"file:///etc/passwd", "ftp://e.example/a.png", "logo.png"}) {
    const auto item = make(url);
    QCoreApplication::processEvents();
    EXPECT_FALSE(item->hasPicture()) << url;
  }
  EXPECT_TRUE(origin.requests.isEmpty());
}

class ImageFileCacheTest : public ::testing::Test {
 protected:
  ScopedVirtualClock clock;
  QTemporaryDir dir;
};

TEST_F(ImageFileCacheTest, NamesFilesByHashAndStaysInItsFolder) {
  ImageFileCache cache(dir.filePath("images"));
  // Used as a file name, the ../ parts would lead out of the folder. The name is a hash of fixed
  // length 64 instead, so nothing of the address reaches the path.
  const QString url = "https://e.example/../../../etc/passwd?x=/..";
  const QString path = cache.put(url, "bytes");
  EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(dir.filePath("images")).absolutePath());
  EXPECT_EQ(ImageFileCache::fileNameFor(url).size(), 64);
  EXPECT_TRUE(cache.lookup(url).has_value());
  EXPECT_FALSE(cache.lookup("https://e.example/other").has_value());
  cache.remove(url);
  EXPECT_FALSE(cache.lookup(url).has_value());
}

TEST_F(ImageFileCacheTest, KeepsUnderItsBoundByDroppingTheLeastRecentlyUsed) {
  ImageFileCache cache(dir.filePath("images"), 1000);
  cache.put("https://e.example/a", QByteArray(400, 'a'));
  // Virtual time stands still by itself; without these steps the entries would share one time of
  // use and their order would be open.
  clock->advance(1000);
  cache.put("https://e.example/b", QByteArray(400, 'b'));
  clock->advance(1000);
  ASSERT_TRUE(cache.lookup("https://e.example/a"));  // a is now used after b
  clock->advance(1000);
  // a and b hold 800 of 1000 bytes; c would make 1200, so b, now the longest unused, goes and 800
  // remain.
  cache.put("https://e.example/c", QByteArray(400, 'c'));
  EXPECT_LE(cache.totalBytes(), 1000);
  EXPECT_TRUE(cache.lookup("https://e.example/a").has_value());
  EXPECT_FALSE(cache.lookup("https://e.example/b").has_value());
  EXPECT_TRUE(cache.lookup("https://e.example/c").has_value());
}

}  // namespace
}  // namespace qor::kit

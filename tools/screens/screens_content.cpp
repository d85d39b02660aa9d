/*
 * Draws a banner picture in memory, serves it over HTTP on the loopback address, and builds a
 * Markdown notice whose picture links point at that server. A single process-wide object holds the
 * server and its port, and QML receives the same object as C++ callers. start() has to succeed
 * before the notice is first read, because the text takes in the port as it stands at that moment.
 */
#include "screens_content.h"

#include <QBuffer>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QQmlEngine>

namespace qor::screens {

namespace {

// A wide banner picture: a gradient with a few route lines and stops.
QByteArray bannerPng() {
  QImage image(960, 360, QImage::Format_ARGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 960, 360);
  sky.setColorAt(0, QColor(0x1e, 0x88, 0xe5));
  sky.setColorAt(1, QColor(0x00, 0x89, 0x7b));
  // The fill covers the whole image, whose pixels are uninitialised until then.
  p.fillRect(image.rect(), sky);
  p.setPen(QPen(QColor(255, 255, 255, 200), 10, Qt::SolidLine, Qt::RoundCap));
  const QPointF stops[] = {{80, 280}, {260, 120}, {470, 220}, {690, 90}, {880, 200}};
  for (size_t i = 1; i < std::size(stops); ++i) p.drawLine(stops[i - 1], stops[i]);
  p.setBrush(QColor(0xff, 0xc1, 0x07));
  p.setPen(QPen(Qt::white, 6));
  for (const QPointF& s : stops) p.drawEllipse(s, 22, 22);
  // Painting must end before the image is saved.
  p.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

}  // namespace

// Defined here, where QHttpServer is a complete type, as the unique_ptr member needs.
ScreensContent::ScreensContent() = default;
ScreensContent::~ScreensContent() = default;

ScreensContent* ScreensContent::instance() {
  static ScreensContent* content = new ScreensContent;
  return content;
}

ScreensContent* ScreensContent::create(QQmlEngine*, QJSEngine*) {
  // Without this the QML engine would own the singleton and delete it on its own destruction,
  // leaving instance() dangling.
  QQmlEngine::setObjectOwnership(instance(), QQmlEngine::CppOwnership);
  return instance();
}

bool ScreensContent::start() {
  // A repeated call reports the first outcome; a failed listen is not retried.
  if (server_) return port_ != 0;
  server_ = std::make_unique<QHttpServer>();
  const QByteArray banner = bannerPng();
  server_->route("/pictures/route-map.png", [banner] { return QHttpServerResponse("image/png", banner); });
  // With no port given the system picks a free one; 0 means failure.
  port_ = server_->listen(QHostAddress::LocalHost);
  return port_ != 0;
}

QString ScreensContent::richNotice() const {
  // The one arg() call fills both %1 places. No route exists for missing-chart.png, so that
  // picture fails while the server runs.
  return QStringLiteral(
             "## Maintenance notice\n\n"
             "On **Saturday** the *Basic* and *Pro* plans move to new nodes. Your subscription keeps working; "
             "update it once the move is done.\n\n"
             "| Plan | Nodes | Regions | Monthly price |\n"
             "|---|---|---|---|\n"
             "| Basic | 12 | 4 | 5.00 |\n"
             "| Pro | 40 | 18 | 9.00 |\n"
             "| Team | 64 | 24 | 25.00 |\n\n"
             "![The new route map](http://127.0.0.1:%1/pictures/route-map.png)\n\n"
             "### What to do\n\n"
             "1. Open the subscription page.\n"
             "2. Press **Update** beside your subscription.\n"
             "3. Reconnect.\n\n"
             "![Regional coverage chart](http://127.0.0.1:%1/pictures/missing-chart.png)\n\n"
             "> Thank you for staying with us. Progress is posted on the "
             "[status page](https://status.example/maintenance); questions go to "
             "[the help desk](mailto:help@desk.example).\n")
      .arg(port_);
}

}  // namespace qor::screens

/*
 * Encodes text as a matrix of QR modules with libqrencode and prepares what is needed to show or
 * save it: a picture, a place on the device pixel grid, a pair of colours and a file name. The
 * matrix from encodeQr feeds qrImage, while qrPlacement needs only the side length in modules,
 * quiet zone included. Text that cannot be encoded and sizes that cannot hold a code give empty
 * results.
 */
#include "kit/qr/qr_code.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <qrencode.h>

#include <QPainter>

namespace qor::kit {

namespace {

QRecLevel toQr(QrLevel level) {
  switch (level) {
    case QrLevel::low:
      return QR_ECLEVEL_L;
    case QrLevel::medium:
      return QR_ECLEVEL_M;
    case QrLevel::quartile:
      return QR_ECLEVEL_Q;
    case QrLevel::high:
      return QR_ECLEVEL_H;
  }
  return QR_ECLEVEL_M;
}

// Deleters for the library's C objects, so the early returns in encodeQr free whatever was made so
// far.
struct CodeFree {
  void operator()(QRcode* c) const { QRcode_free(c); }
};
struct InputFree {
  void operator()(QRinput* i) const { QRinput_free(i); }
};

// The ECI designator of UTF-8.
constexpr unsigned kUtf8Eci = 26;

}  // namespace

std::optional<QrMatrix> encodeQr(const QString& text, QrLevel level) {
  const QByteArray bytes = text.toUtf8();
  if (bytes.isEmpty()) return std::nullopt;
  const bool nonAscii =
      std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  std::unique_ptr<QRcode, CodeFree> code;
  // QRcode_encodeString reads up to the first null byte and would cut a text that contains one.
  // Such a text goes through the branch below, which passes the length.
  if (!nonAscii && !bytes.contains('\0')) {
    // Plain ASCII: the library picks the densest mode for each run (digits, upper case).
    code.reset(QRcode_encodeString(bytes.constData(), 0, toQr(level), QR_MODE_8, 1));
  } else {
    // Version 0 lets the library choose the smallest code that holds the data.
    std::unique_ptr<QRinput, InputFree> input(QRinput_new2(0, toQr(level)));
    if (!input) return std::nullopt;
    // Must come before the data it describes. It tells readers that the bytes are UTF-8, which
    // they would otherwise have to guess.
    if (nonAscii && QRinput_appendECIheader(input.get(), kUtf8Eci) != 0) return std::nullopt;
    if (QRinput_append(input.get(), QR_MODE_8, bytes.size(),
                       reinterpret_cast<const unsigned char*>(bytes.constData())) != 0)
      return std::nullopt;
    code.reset(QRcode_encodeInput(input.get()));
  }
  if (!code || code->width <= 0) return std::nullopt;
  QrMatrix m;
  m.size = code->width;
  m.dark.resize(std::size_t(m.size) * std::size_t(m.size));
  // The lowest bit of each byte says whether the module is dark; the other bits describe its role
  // in the code and are dropped.
  for (std::size_t i = 0; i < m.dark.size(); ++i) m.dark[i] = (code->data[i] & 1) != 0;
  return m;
}

QImage qrImage(const QrMatrix& matrix, int modulePixels, QColor dark, QColor light) {
  const int px = std::max(1, modulePixels);
  const int side = matrix.sideWithQuietZone() * px;
  QImage image(side, side, QImage::Format_RGB32);
  // The light fill also makes the quiet zone, so only dark modules are painted, each shifted
  // inwards by kQrQuietZone.
  image.fill(light);
  QPainter p(&image);
  for (int y = 0; y < matrix.size; ++y)
    for (int x = 0; x < matrix.size; ++x)
      if (matrix.at(x, y)) p.fillRect((x + kQrQuietZone) * px, (y + kQrQuietZone) * px, px, px, dark);
  return image;
}

// `sceneOrigin` is in device pixels and `itemSize` in item units; the result is in item units from
// the item's corner. A 100 x 100 item at 1.5 with 29 modules has 150 device pixels, so 5 a module
// and a side of 145. With the origin at 10.5 the start may be 11 to 15, and the centre gives 13,
// which is (13 - 10.5) / 1.5, about 1.67 units in.
QrPlacement qrPlacement(const QSizeF& itemSize, const QPointF& sceneOrigin, qreal devicePerUnit, int sideModules) {
  // Written as a negation so that NaN is turned away too.
  if (sideModules <= 0 || !(devicePerUnit > 0) || itemSize.isEmpty()) return {};
  const qreal deviceW = itemSize.width() * devicePerUnit;
  const qreal deviceH = itemSize.height() * devicePerUnit;
  // Tries the largest module size first and goes down when no whole pixel start fits. With 58
  // pixels from origin 0.5 and 29 modules, size 2 would need a start between 1 and 0, so size 1 is
  // used.
  for (int px = int(std::floor(std::min(deviceW, deviceH) / sideModules)); px >= 1; --px) {
    const qreal side = qreal(px) * sideModules;
    // Whole device pixels inside the item, as near the centre as they come.
    const auto start = [&](qreal origin, qreal extent) -> std::optional<qreal> {
      // The small tolerance keeps an origin like 12.0000001, a rounding error, from being pushed
      // on to 13.
      const qreal lo = std::ceil(origin - 1e-6);
      const qreal hi = std::floor(origin + extent - side + 1e-6);
      if (lo > hi) return std::nullopt;
      return std::clamp<qreal>(std::round(origin + (extent - side) / 2), lo, hi);
    };
    const auto x = start(sceneOrigin.x(), deviceW);
    const auto y = start(sceneOrigin.y(), deviceH);
    if (!x || !y) continue;
    return {QRectF((*x - sceneOrigin.x()) / devicePerUnit, (*y - sceneOrigin.y()) / devicePerUnit, side / devicePerUnit,
                   side / devicePerUnit),
            px};
  }
  return {};
}

QrColors qrColors(const ColorScheme& scheme) {
  const auto color = [](Argb argb) { return QColor::fromRgba(argb); };
  // A dark scheme lends its inverse pair, so the modules stay darker than their ground.
  if (scheme.isDark()) return {color(scheme.onInverseSurface), color(scheme.inverseSurface)};
  return {color(scheme.onSurface), color(scheme.surfaceContainerLowest)};
}

QString sanitizedPngFileName(const QString& suggested) {
  QString name;
  name.reserve(suggested.size());
  for (const QChar c : suggested) {
    const char16_t u = c.unicode();
    // Refused characters become underscores. Format characters are among them because direction
    // overrides can make a name display differently from what it is.
    const bool refused = u < 0x20 || u == 0x7F || u == u'/' || u == u'\\' || u == u':' || u == u'*' || u == u'?' ||
                         u == u'"' || u == u'<' || u == u'>' || u == u'|' || c.category() == QChar::Other_Format ||
                         u == 0x2028 || u == 0x2029;
    name += refused ? QChar(u'_') : c;
  }
  name = name.trimmed();
  // Taken off here and put back at the end, so "a/b.PNG" becomes "a_b.png" and the ending is not
  // doubled.
  if (name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) name.chop(4);
  // No hidden files, and nothing a file system drops at the end.
  while (name.startsWith(u'.') || name.startsWith(u' ')) name.remove(0, 1);
  while (name.endsWith(u'.') || name.endsWith(u' ')) name.chop(1);
  // At most 200 bytes before the ending (file names hold 255), cut between characters.
  while (name.toUtf8().size() > 200) {
    // Removes one UTF-16 unit; if that was the second half of a pair, the first half goes too.
    name.chop(1);
    if (!name.isEmpty() && name.back().isHighSurrogate()) name.chop(1);
  }
  while (name.endsWith(u'.') || name.endsWith(u' ')) name.chop(1);
  // Reached by an empty suggestion or one made only of dots and spaces, such as "...".
  if (name.isEmpty()) name = QStringLiteral("qr_code");
  // Names some systems keep for devices.
  static const QStringList reserved{QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                    QStringLiteral("NUL")};
  // Compared in upper case and without the ending, because Windows reserves these names with an
  // extension too: "com1.png" becomes "_com1.png".
  const QString upper = name.toUpper();
  const bool device =
      reserved.contains(upper) ||
      (upper.size() == 4 && (upper.startsWith(QLatin1String("COM")) || upper.startsWith(QLatin1String("LPT"))) &&
       upper[3] >= u'1' && upper[3] <= u'9');
  if (device) name.prepend(u'_');
  return name + QStringLiteral(".png");
}

}  // namespace qor::kit

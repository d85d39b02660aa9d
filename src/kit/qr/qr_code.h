#pragma once
// QR codes: the module matrix of a text (libqrencode), its picture, where it sits in
// an item so that each module covers whole device pixels, its colours, and the file
// name a saved picture is offered under.

#include <optional>
#include <vector>

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

#include "kit/color/scheme.h"

namespace qor::kit {

// Error correction: the share of the code that may be damaged and still read (7, 15,
// 25 or 30 %). More correction makes the code denser.
enum class QrLevel { low, medium, quartile, high };

// The light margin every reader needs around the code, in modules.
constexpr int kQrQuietZone = 4;

struct QrMatrix {
  int size = 0;            // modules on a side
  std::vector<bool> dark;  // row by row
  bool at(int x, int y) const { return dark[std::size_t(y) * std::size_t(size) + std::size_t(x)]; }
  // Modules on a side with the quiet zone on both sides.
  int sideWithQuietZone() const { return size + 2 * kQrQuietZone; }
};

// The code of the text's UTF-8 bytes; none for an empty text or one too long for
// the largest code at this level. Text that is not plain ASCII says it is UTF-8
// (an ECI header), so readers do not guess another character set.
std::optional<QrMatrix> encodeQr(const QString& text, QrLevel level = QrLevel::medium);

// The picture with its quiet zone, each module `modulePixels` square pixels.
QImage qrImage(const QrMatrix& matrix, int modulePixels, QColor dark, QColor light);

// Where the code is drawn in an item of `itemSize`: the largest square, centred,
// whose modules are each a whole number of device pixels wide and whose edges fall
// on device pixel boundaries. `sceneOrigin` is the item's top left in the window's
// device pixels and `devicePerUnit` the device pixels per item unit (the window's
// pixel ratio times every scale on the way). Empty when the item is too small to
// give each module one device pixel.
struct QrPlacement {
  QRectF rect;           // in item units
  int modulePixels = 0;  // device pixels per module
};
QrPlacement qrPlacement(const QSizeF& itemSize, const QPointF& sceneOrigin, qreal devicePerUnit, int sideModules);

// Dark modules on a light ground in both themes, as scanners need: the scheme's
// on-surface on its lightest surface in the light theme, the inverse surface's
// colours in the dark one.
struct QrColors {
  QColor dark;
  QColor light;
};
QrColors qrColors(const ColorScheme& scheme);

// A file name that can be offered to a save dialog: no folders, no characters file
// systems refuse or treat specially, no leading dot, a bounded length and the
// ".png" ending; "qr_code.png" when nothing is left.
QString sanitizedPngFileName(const QString& suggested);

}  // namespace qor::kit

#pragma once
// Shared pieces of the rich content tests: a named input/output case for tables of
// HTML texts, a picture as PNG bytes, and a pixel count for rendered scenes.

#include <cstdlib>
#include <ostream>

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

namespace qor::test {

struct TextCase {
  const char* name;
  const char* input;
  const char* expected;
};

inline void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

inline QByteArray pngBytes(int w, int h, QColor fill = Qt::red) {
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(fill);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  img.save(&buffer, "PNG");
  return bytes;
}

// How many pixels of the image lie within the tolerance (sum of channel distances) of the colour.
inline int pixelsNear(const QImage& img, QColor colour, int tolerance = 60) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor p = img.pixelColor(x, y);
      if (std::abs(p.red() - colour.red()) + std::abs(p.green() - colour.green()) + std::abs(p.blue() - colour.blue()) <
          tolerance)
        ++n;
    }
  return n;
}

}  // namespace qor::test

#pragma once
// Reads QR codes back from a picture with an independent decoder (zbar), as a
// phone's scanner would: the texts of every code found.

#include <cstdlib>
#include <cstring>

#include <zbar.h>

#include <QImage>
#include <QStringList>

namespace qor::test {

inline QStringList decodeQrCodes(const QImage& picture) {
  using namespace zbar;  // its C interface, in a namespace for C++
  const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
  const int w = gray.width();
  const int h = gray.height();
  // zbar takes the rows without padding and frees the copy itself.
  auto* pixels = static_cast<unsigned char*>(std::malloc(std::size_t(w) * std::size_t(h)));
  for (int y = 0; y < h; ++y) std::memcpy(pixels + std::size_t(y) * w, gray.constScanLine(y), std::size_t(w));
  zbar_image_scanner_t* scanner = zbar_image_scanner_create();
  zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
  zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
  zbar_image_t* image = zbar_image_create();
  zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
  zbar_image_set_size(image, unsigned(w), unsigned(h));
  zbar_image_set_data(image, pixels, std::size_t(w) * std::size_t(h), zbar_image_free_data);
  QStringList texts;
  if (zbar_scan_image(scanner, image) > 0) {
    for (const zbar_symbol_t* s = zbar_image_first_symbol(image); s; s = zbar_symbol_next(s))
      texts << QString::fromUtf8(zbar_symbol_get_data(s), int(zbar_symbol_get_data_length(s)));
  }
  zbar_image_destroy(image);
  zbar_image_scanner_destroy(scanner);
  return texts;
}

}  // namespace qor::test

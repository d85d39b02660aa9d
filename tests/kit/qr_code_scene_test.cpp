// The QR code on screen: at a window pixel ratio that is not whole (the test runs
// with QT_SCALE_FACTOR=1.5), inside a scaled parent at a fractional position, every
// module is a solid block of whole device pixels, and a decoder reads the grabbed
// window.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include "kit/qml/qr_code_item.h"
#include "kit/qr_decode.h"

// These modules are linked in statically; the import macros pull their plugins into the program,
// without which the scene's import of Qor.Kit fails.
Q_IMPORT_QML_PLUGIN(Qor_KitPlugin)
Q_IMPORT_QML_PLUGIN(Qor_L10nPlugin)

namespace qor::kit {
namespace {

// The text is pasted between quotes in the QML source below, so it must hold no quote or
// backslash.
const QString kText = QStringLiteral("https://example.com/#/register?code=AB12CD&from=qr");

// Counts the modules whose device pixels are not all the colour the code gives them.
int blurredModules(const QImage& grab, QrCodeItem* item, QString* where) {
  const qreal ratio = item->window()->effectiveDevicePixelRatio();
  // Mapping to the scene applies the parent's offset and scale; the ratio then turns scene units
  // into pixels of the grabbed image.
  const QRectF device = QRectF(item->mapRectToScene(item->codeRect()).topLeft() * ratio,
                               item->mapRectToScene(item->codeRect()).size() * ratio);
  // The expected modules come from encoding the text afresh, not from the item, so a wrongly drawn
  // code counts as blurred too.
  const auto code = encodeQr(kText);
  const int side = code->sideWithQuietZone();
  const int px = int(std::lround(device.width() / side));
  const int left = int(std::lround(device.left()));
  const int top = int(std::lround(device.top()));
  *where = QStringLiteral("code at %1,%2 (%3 x %4 device px), %5 px a module")
               .arg(device.left())
               .arg(device.top())
               .arg(device.width())
               .arg(device.height())
               .arg(px);
  // A code off the pixel grid fails as a whole, with every module counted. For example, 328.5
  // pixels for 41 modules rounds to 8 each, which makes 328 and misses by 0.5.
  if (std::abs(device.left() - left) > 0.01 || std::abs(device.top() - top) > 0.01 ||
      std::abs(device.width() - px * side) > 0.01)
    return side * side;
  int blurred = 0;
  for (int my = 0; my < side; ++my) {
    for (int mx = 0; mx < side; ++mx) {
      const int cx = mx - kQrQuietZone;
      const int cy = my - kQrQuietZone;
      // Indices outside the code belong to the quiet zone and must be light; the range checks come
      // first because at() is meant for modules of the code.
      const bool dark = cx >= 0 && cy >= 0 && cx < code->size && cy < code->size && code->at(cx, cy);
      const QRgb want = (dark ? item->darkColor() : item->lightColor()).rgb();
      bool solid = true;
      for (int y = top + my * px; solid && y < top + (my + 1) * px; ++y)
        for (int x = left + mx * px; solid && x < left + (mx + 1) * px; ++x)
          solid = (grab.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF);
      if (!solid) ++blurred;
    }
  }
  return blurred;
}

// The numbers are picked to land between pixels: at ratio 1.5 the KitQrCode's left edge is at
// (10.3 + 3.7 * 1.3) * 1.5 = 22.665 device pixels, and its side is 222.6 * 1.3 * 1.5 = 434.07.
TEST(QrCodeScene, EachModuleIsASolidBlockAtANonIntegerScale) {
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  QQmlComponent component(&engine);
  component.setData(QStringLiteral("import QtQuick\nimport Qor.Kit\n"
                                   "Window { width: 420; height: 420; visible: true; color: \"#808080\"\n"
                                   "  Item { objectName: \"box\"; x: 10.3; y: 7.6; width: 230; height: 230\n"
                                   "    scale: 1.3; transformOrigin: Item.TopLeft\n"
                                   "    KitQrCode { anchors.fill: parent; anchors.margins: 3.7; text: \"%1\" } } }\n")
                        .arg(kText)
                        .toUtf8(),
                    QUrl(QStringLiteral("qrc:/tests/QrScene.qml")));
  // Declared after the engine and component, so the window is destroyed before them.
  std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
  ASSERT_TRUE(window) << component.errorString().toStdString();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  EXPECT_FALSE(qFuzzyCompare(window->effectiveDevicePixelRatio(), std::round(window->effectiveDevicePixelRatio())))
      << "run with QT_SCALE_FACTOR=1.5";
  auto* item = window->findChild<QrCodeItem*>(QStringLiteral("qrCodeModules"));
  ASSERT_TRUE(item);
  ASSERT_TRUE(item->valid());

  // Only the parent moves here: the item's own x stays the same while its left edge goes from
  // 22.665 to 39.54 device pixels, so the placement has to follow its ancestors.
  for (const qreal x : {10.3, 21.55}) {
    window->findChild<QQuickItem*>(QStringLiteral("box"))->setX(x);
    // Leaves time for the new position to be laid out and drawn before the grab.
    QTest::qWait(100);
    const QImage grab = window->grabWindow();
    QString where;
    EXPECT_EQ(blurredModules(grab, item, &where), 0) << "at x " << x << ": " << where.toStdString();
    EXPECT_EQ(test::decodeQrCodes(grab), QStringList{kText}) << "at x " << x;
  }
}

}  // namespace
}  // namespace qor::kit

// A main of its own, since a window needs a QGuiApplication. GoogleTest goes first and takes its
// flags out of argv before Qt reads it.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QGuiApplication app(argc, argv);
  return RUN_ALL_TESTS();
}

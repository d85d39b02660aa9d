// QR codes: what is encoded reads back with an independent decoder, where the code
// sits so that its modules cover whole device pixels, its colours in both themes,
// the offered file name, and saving.

#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "base/async.h"
#include "kit/color/scheme.h"
#include "kit/qml/qr_code_item.h"
#include "kit/qr/qr_code.h"
#include "kit/qr_decode.h"

namespace qor::kit {
namespace {

// Builds a URL of 1032 characters: the 70 of the start grow by pieces numbered with the current
// length (sku-70, then sku-77) to 1001, and the signature adds 31. The signature is joined on
// after arg() has run, so its %2 is not taken for a placeholder.
QString longUrl() {
  QString url = QStringLiteral("https://pay.example.com/checkout/session?order=2024061812345678&items=");
  while (url.size() < 1000) url += QStringLiteral("sku-%1,").arg(url.size());
  return url + QStringLiteral("&sign=AbCdEf0123456789%2B%2F%3D");
}

// The texts differ in kind because QR codes pack digits, capitals and raw bytes differently; the
// long URL needs a large code even at the low level.
TEST(QrCode, EveryTextReadsBackWithAnIndependentDecoder) {
  const QString texts[] = {
      QStringLiteral("https://example.com/#/register?code=AB12CD"),
      QStringLiteral("12345678901234567890"),
      QStringLiteral("HELLO WORLD $%*+-./:"),
      QStringLiteral("invite: 邀请码 ABC-123 · Привет · ✓ 🎉"),
      QStringLiteral("日本語のテキスト"),
      longUrl(),
  };
  for (const QString& text : texts) {
    for (const QrLevel level : {QrLevel::low, QrLevel::high}) {
      const auto code = encodeQr(text, level);
      ASSERT_TRUE(code) << text.toStdString();
      const QImage picture = qrImage(*code, 4, Qt::black, Qt::white);
      // Four pixels a module, with the quiet zone on both sides included in the picture.
      EXPECT_EQ(picture.width(), (code->size + 2 * kQrQuietZone) * 4);
      EXPECT_EQ(test::decodeQrCodes(picture), QStringList{text}) << text.left(60).toStdString();
    }
  }
}

TEST(QrCode, AnEmptyTextOrOneTooLongHasNoCode) {
  EXPECT_FALSE(encodeQr(QString()));
  // The largest code holds 2953 bytes at the lowest correction, far fewer at the highest.
  EXPECT_TRUE(encodeQr(QString(2900, u'a'), QrLevel::low));
  EXPECT_FALSE(encodeQr(QString(3000, u'a'), QrLevel::low));
  // The same length would fit at the low level, where 2900 letters do, so it is the higher
  // correction that leaves no room.
  EXPECT_FALSE(encodeQr(QString(1400, u'a'), QrLevel::high));
  // A longer text needs a larger code.
  EXPECT_LT(encodeQr(QStringLiteral("a"))->size, encodeQr(longUrl())->size);
}

// The code must start and end on whole device pixels inside the item, so an offset origin can cost
// a pixel of room. In the third case 200 * 1.5 gives 300 pixels from 15.45 to 315.45; whole pixels
// run from 16 to 315, which is 299, and 33 modules of 9 take 297.
TEST(QrCodePlacement, ModulesCoverWholeDevicePixelsAndTheCodeStaysCentredInside) {
  struct Case {
    QSizeF size;
    QPointF origin;  // device pixels
    qreal scale;     // device pixels per unit
    int modules;
    int modulePixels;
  };
  // In the 33 x 33 case the item spans 0.4 to 33.4, which holds 32 whole pixels, one too few for
  // 33 modules. With 232 x 180 the shorter side decides: 180 * 1.25 / 41 is 5.49, so 5.
  const Case cases[] = {
      {{200, 200}, {0, 0}, 1.0, 33, 6},        {{200, 200}, {10.3, 7.75}, 1.0, 33, 6},
      {{200, 200}, {15.45, 11.6}, 1.5, 33, 9}, {{232, 180}, {3, 3}, 1.25, 41, 5},
      {{200, 200}, {0.5, 0.5}, 1.37, 29, 9},   {{100, 100}, {0, 0}, 2.0, 25, 8},
      {{33, 33}, {0.4, 0.4}, 1.0, 33, 0},  // one pixel a module does not fit between whole pixels
      {{20, 20}, {0, 0}, 1.0, 33, 0},      // too small
  };
  for (const auto& c : cases) {
    const QrPlacement p = qrPlacement(c.size, c.origin, c.scale, c.modules);
    EXPECT_EQ(p.modulePixels, c.modulePixels) << c.size.width() << " " << c.scale;
    // Zero pixels a module means no code is drawn; the rect is empty and the checks below have
    // nothing to measure.
    if (c.modulePixels == 0) {
      EXPECT_TRUE(p.rect.isEmpty());
      continue;
    }
    // Back to device pixels: the rect is in item units, relative to the item's origin.
    const qreal left = c.origin.x() + p.rect.x() * c.scale;
    const qreal top = c.origin.y() + p.rect.y() * c.scale;
    EXPECT_NEAR(left, std::round(left), 1e-6);
    EXPECT_NEAR(top, std::round(top), 1e-6);
    EXPECT_NEAR(p.rect.width() * c.scale, c.modules * c.modulePixels, 1e-6);
    EXPECT_GE(p.rect.x(), -1e-9);
    EXPECT_GE(p.rect.y(), -1e-9);
    EXPECT_LE(p.rect.right(), c.size.width() + 1e-9);
    EXPECT_LE(p.rect.bottom(), c.size.height() + 1e-9);
    // Centred to within a device pixel.
    EXPECT_LE(std::abs((p.rect.x() - (c.size.width() - p.rect.right())) * c.scale), 1.0 + 1e-6);
  }
}

// The weights add up to 1, so black gives 0 and white 1. They are applied to the stored channel
// values without linearising, which is enough for the wide limits used here.
double luminance(const QColor& c) { return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF(); }

// The dark theme does not swap the two colours, as many scanners expect dark modules on a light
// ground. Both must be opaque, or whatever lies behind the code would change the contrast.
TEST(QrCodeColors, DarkModulesOnALightGroundInBothThemes) {
  for (const auto brightness : {Brightness::light, Brightness::dark}) {
    const QrColors colors = qrColors(generateColorScheme(0xFF6750A4, DynamicSchemeVariant::tonalSpot, brightness));
    EXPECT_GT(luminance(colors.light), 0.7) << int(brightness);
    EXPECT_LT(luminance(colors.dark), 0.2) << int(brightness);
    EXPECT_EQ(colors.dark.alpha(), 255);
    EXPECT_EQ(colors.light.alpha(), 255);
  }
}

TEST(QrCodeFileName, IsSafeToOfferToASaveDialog) {
  struct Case {
    QString in;
    QString out;
  };
  const Case cases[] = {
      {QStringLiteral("invite_code_AB12CD.png"), QStringLiteral("invite_code_AB12CD.png")},
      {QStringLiteral("invite_code_AB12CD"), QStringLiteral("invite_code_AB12CD.png")},
      {QStringLiteral("invite_code_../../etc/passwd.png"), QStringLiteral("invite_code_.._.._etc_passwd.png")},
      {QStringLiteral("..\\..\\x.PNG"), QStringLiteral("_.._x.png")},
      {QStringLiteral("a:b*c?d\"e<f>g|h.png"), QStringLiteral("a_b_c_d_e_f_g_h.png")},
      {QStringLiteral("line\nbreak\ttab\u0001.png"), QStringLiteral("line_break_tab_.png")},
      {QStringLiteral("right\u202Egnp.exe"), QStringLiteral("right_gnp.exe.png")},
      {QStringLiteral(".hidden"), QStringLiteral("hidden.png")},
      {QStringLiteral("  spaced  .png"), QStringLiteral("spaced.png")},
      {QStringLiteral("ends with dots..."), QStringLiteral("ends with dots.png")},
      {QStringLiteral("邀请码_二维码"), QStringLiteral("邀请码_二维码.png")},
      {QStringLiteral("CON"), QStringLiteral("_CON.png")},
      {QStringLiteral("lpt1.png"), QStringLiteral("_lpt1.png")},
      {QString(), QStringLiteral("qr_code.png")},
      {QStringLiteral("...."), QStringLiteral("qr_code.png")},
      {QStringLiteral("/"), QStringLiteral("_.png")},
  };
  for (const auto& c : cases) EXPECT_EQ(sanitizedPngFileName(c.in), c.out) << c.in.toStdString();
  // Long names are cut between characters to fit file systems' 255 bytes.
  const QString emoji = sanitizedPngFileName(QString(300, u'x') + QStringLiteral("🎉🎉🎉"));
  EXPECT_LE(emoji.toUtf8().size(), 255);
  EXPECT_TRUE(emoji.endsWith(QLatin1String(".png")));
  // 150 letters and 60 emoji of 4 bytes make 390 bytes. With .png counted, 101 bytes remain for
  // emoji, room for 25 whole ones, so a cut by bytes alone would split the 26th.
  const QString cut =
      sanitizedPngFileName(QString(150, u'x') + QString(60, QChar(0xD83C)).replace(QChar(0xD83C), QStringLiteral("🎉")));
  EXPECT_LE(cut.toUtf8().size(), 255);
  // chopped(4) takes off .png; a high surrogate at the end would be the first half of an emoji.
  EXPECT_FALSE(cut.chopped(4).back().isHighSurrogate());
  // A lone surrogate has no UTF-8 form and comes back as a replacement character, so the round
  // trip would differ.
  EXPECT_TRUE(QString::fromUtf8(cut.toUtf8()) == cut) << "a character was cut in half";
}

// The save hooks are shared by the whole program, so TearDown puts back empty ones: a hook left
// behind would refer to locals of a finished test. The directory is removed together with its
// files.
struct QrSaving : ::testing::Test {
  QTemporaryDir dir;
  void TearDown() override { qrSaveHooks() = QrSaveHooks{}; }
  // Saving goes on through the event loop, so a test has to run it while waiting. The condition is
  // asked once more at the end, and the result says whether it was met, not whether time ran out.
  bool pump(const std::function<bool()>& done, int ms = 3000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
  }
};

TEST_F(QrSaving, APngOfTheCodeReadsBack) {
  QrCodeItem item;
  item.setSize(QSizeF(232, 232));
  item.setText(QStringLiteral("https://example.com/#/register?code=AB12CD"));
  ASSERT_TRUE(item.valid());
  const QString path = dir.filePath(QStringLiteral("invite.png"));
  ASSERT_TRUE(item.saveAsPng(path));
  const QImage saved(path);
  ASSERT_FALSE(saved.isNull());
  // A width that does not divide evenly would mean modules of unequal size.
  EXPECT_EQ(saved.width() % (item.modules() + 2 * kQrQuietZone), 0) << "modules of whole pixels";
  EXPECT_LE(saved.width(), 232);
  EXPECT_EQ(test::decodeQrCodes(saved), QStringList{item.text()});
  // A small item still saves a picture large enough to scan.
  item.setSize(QSizeF(40, 40));
  ASSERT_TRUE(item.saveAsPng(path));
  // At 40 units the item leaves too little for each module, so the saved picture uses at least 4
  // pixels a module instead of the item's size.
  EXPECT_GE(QImage(path).width(), (item.modules() + 2 * kQrQuietZone) * 4);
}

TEST_F(QrSaving, NothingIsWrittenWithoutACodeOrToARelativePath) {
  QrCodeItem item;
  EXPECT_FALSE(item.saveAsPng(dir.filePath(QStringLiteral("empty.png"))));
  // 4000 letters are beyond the largest code at any level, so the item has text but no code:
  // failed() is true, and there is nothing to save.
  item.setText(QString(4000, u'x'));
  EXPECT_TRUE(item.failed());
  EXPECT_FALSE(item.saveAsPng(dir.filePath(QStringLiteral("long.png"))));
  item.setText(QStringLiteral("ok"));
  // The item has a valid code again, so it is the path that is refused: a relative one would
  // depend on the current directory.
  EXPECT_FALSE(item.saveAsPng(QStringLiteral("relative.png")));
  EXPECT_FALSE(QFile::exists(QStringLiteral("relative.png")));
  // A file URL given as text is accepted as well and turned into a local path.
  EXPECT_TRUE(item.saveAsPng(QUrl::fromLocalFile(dir.filePath(QStringLiteral("url.png"))).toString()));
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("url.png"))));
}

TEST_F(QrSaving, SaveAsksTheApplicationForAPathAndOffersASafeName) {
  QrCodeItem item;
  item.setSize(QSizeF(200, 200));
  item.setText(QStringLiteral("INVITE-1"));
  item.setFileName(QStringLiteral("invite_code_../INVITE-1"));
  // saveFinished carries whether the file was saved and then its path; each save below adds one
  // entry, so the counts 1, 2 and 3 stand for the three attempts.
  QSignalSpy finished(&item, &QrCodeItem::saveFinished);

  // No dialog set: nothing is saved.
  item.save();
  ASSERT_TRUE(pump([&] { return finished.count() == 1; }));
  EXPECT_FALSE(finished.at(0).at(0).toBool());

  QStringList offered;
  const QString target = dir.filePath(QStringLiteral("chosen.png"));
  // The name is taken by value so that it lives in the coroutine across the sleep. The captures
  // are read through the lambda itself, so the test replaces this hook only after the save has
  // finished.
  qrSaveHooks().askSavePath = [&](QString name) -> QCoro::Task<std::optional<QString>> {
    offered << name;
    co_await async::sleep(10);
    co_return target;
  };
  item.save();
  // The 10 ms sleep in the hook keeps the dialog open past the return of save(), so saving() can
  // be seen as true here.
  EXPECT_TRUE(item.saving());
  ASSERT_TRUE(pump([&] { return finished.count() == 2; }));
  EXPECT_TRUE(finished.at(1).at(0).toBool());
  EXPECT_EQ(finished.at(1).at(1).toString(), target);
  // The slash became an underscore and .png was added; the single entry also shows that the
  // application was asked once.
  EXPECT_EQ(offered, QStringList{QStringLiteral("invite_code_.._INVITE-1.png")});
  EXPECT_EQ(test::decodeQrCodes(QImage(target)), QStringList{QStringLiteral("INVITE-1")});

  // The user cancels the dialog.
  qrSaveHooks().askSavePath = [](QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
  item.save();
  ASSERT_TRUE(pump([&] { return finished.count() == 3; }));
  // A cancelled dialog still ends with saveFinished, reporting false like a failed save, and
  // saving() drops back so that another save can start.
  EXPECT_FALSE(finished.at(2).at(0).toBool());
  EXPECT_FALSE(item.saving());
}

// The hook waits on an answer that the test controls, so the item can be destroyed at the very
// point where its save is suspended.
TEST_F(QrSaving, AnItemGoneWhileTheDialogIsOpenIsLeftAlone) {
  bool asked = false;
  async::Shared<std::optional<QString>> answer;
  qrSaveHooks().askSavePath = [&](QString) -> QCoro::Task<std::optional<QString>> {
    asked = true;
    co_return co_await answer;
  };
  auto item = std::make_unique<QrCodeItem>();
  item->setText(QStringLiteral("x"));
  item->save();
  // The item may go only after the hook was entered; earlier, the save would not yet be waiting
  // for the dialog.
  ASSERT_TRUE(pump([&] { return asked; }));
  item.reset();
  answer.resolve(std::optional<QString>(dir.filePath(QStringLiteral("late.png"))));
  // The condition is never met, so the loop runs for the full 100 ms and gives the resumed save
  // time to write a file if it were going to.
  pump([] { return false; }, 100);
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("late.png"))));
}

}  // namespace
}  // namespace qor::kit

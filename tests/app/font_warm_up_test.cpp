#include "app/font_warm_up.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QStringList>

namespace qor::app {
namespace {

// Run as its own process: nothing has touched fontconfig before the warm-up starts.
// Text laid out on the main thread while the warm-up still reads the configuration
// must find the same fonts as it would without it, and the warm-up must end with
// its owner.
TEST(FontWarmUp, TextLaidOutWhileItRunsFindsTheInstalledFonts) {
  QStringList families;
  QString resolved;
  qreal lineHeight = 0;
  {
    const FontWarmUp warmUp;
    families = QFontDatabase::families();
    const QFont font;
    resolved = QFontInfo(font).family();
    lineHeight = QFontMetricsF(font).height();
  }
  EXPECT_FALSE(families.isEmpty());
  EXPECT_TRUE(families.contains(resolved)) << resolved.toStdString();
  EXPECT_GT(lineHeight, 0);
  // The configuration the warm-up read is the one in use, with the system's fonts in it.
  FcFontSet* system = FcConfigGetFonts(nullptr, FcSetSystem);
  ASSERT_NE(system, nullptr);
  EXPECT_GT(system->nfont, 0);
  // A second start finds fontconfig ready and returns at once.
  { const FontWarmUp again; }
  EXPECT_EQ(QFontDatabase::families(), families);
}

}  // namespace
}  // namespace qor::app

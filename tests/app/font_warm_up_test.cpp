#include "app/font_warm_up.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace qor::app {
namespace {

// Run as its own process: nothing has touched fontconfig before the warm-up starts.
// Text laid out on the main thread while the warm-up still reads the configuration
// must find the same fonts as it would without it, and the warm-up must end with
// its owner.
TEST(FontWarmUp, TextLaidOutWhileItRunsFindsTheInstalledFonts) {
  // The environment is written before the warm-up reads it: the configuration it
  // names (the system's, and one folder more) is the one the warm-up loads.
  QTemporaryDir dir;
  const std::string conf = dir.filePath(QStringLiteral("fonts.conf")).toStdString();
  const std::string extra = dir.filePath(QStringLiteral("extra")).toStdString();
  QStringList families;
  QString resolved;
  qreal lineHeight = 0;
  {
    const FontWarmUp warmUp([&] {
      // Slow on purpose: a warm-up that started before this ended would have read
      // the configuration already.
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      std::ofstream(conf) << "<?xml version=\"1.0\"?><fontconfig><include ignore_missing=\"yes\">"
                             "/etc/fonts/fonts.conf</include><dir>"
                          << extra << "</dir></fontconfig>";
      ::setenv("FONTCONFIG_FILE", conf.c_str(), 1);
    });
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
  bool extraRead = false;
  FcStrList* dirs = FcConfigGetFontDirs(nullptr);
  for (FcChar8* d = FcStrListNext(dirs); d; d = FcStrListNext(dirs))
    extraRead = extraRead || extra == reinterpret_cast<const char*>(d);
  FcStrListDone(dirs);
  EXPECT_TRUE(extraRead);
  // A second start finds fontconfig ready and returns at once.
  { const FontWarmUp again; }
  EXPECT_EQ(QFontDatabase::families(), families);
}

}  // namespace
}  // namespace qor::app

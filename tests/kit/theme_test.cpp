/*
 * Checks that the Theme object follows the state container and writes back to it, then tests the
 * small colour and font helpers used from QML. The fixture attaches the shared Theme to a new
 * container for each test; changes go into cells and results are read from the theme straight
 * after, with no event loop in between. Later tests compare its colours and sizes with the scheme
 * functions and extension helpers.
 */
#include <gtest/gtest.h>

#include "common/num_ext.h"
#include "kit/color/color_ext.h"
#include "kit/qml/kit_helpers.h"
#include "kit/qml/theme.h"
#include "kit/state/color_cells.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/settings_cells.h"
#include "state/container.h"

using namespace qor;
using namespace qor::kit;

// The container belongs to one test, but Theme::instance() is shared by them all. TearDown
// detaches it before the container member is destroyed, so the theme is not left attached to a
// container that is gone.
class ThemeTest : public ::testing::Test {
 protected:
  void SetUp() override { theme->attach(container); }
  void TearDown() override { theme->detach(); }
  // fn edits a copy of the current settings, and the copy becomes the new value. Fields it does
  // not touch keep what earlier calls in the same test gave them, so settings add up.
  void setTheme(auto fn) {
    container.update(state::themeSettingProvider, [&](const ThemeProps& p) {
      ThemeProps next = p;
      fn(next);
      return next;
    });
  }
  state::Container container;
  Theme* theme = Theme::instance();
};

TEST_F(ThemeTest, FollowsTheSettingsAndThePlatformLive) {
  // The platform's brightness counts in system mode, so this has to be set before the brightness
  // changes below can show.
  setTheme([](ThemeProps& p) { p.themeMode = ThemeMode::system; });
  container.set(state::systemBrightnessProvider, Brightness::light);
  EXPECT_FALSE(theme->dark());
  const QColor lightPrimary = theme->colors()->primary();
  container.set(state::systemBrightnessProvider, Brightness::dark);
  EXPECT_TRUE(theme->dark());
  EXPECT_NE(theme->colors()->primary(), lightPrimary);
  setTheme([](ThemeProps& p) { p.themeMode = ThemeMode::light; });
  // The platform is still dark at this point; the fixed light mode alone brings the first colour
  // back.
  EXPECT_EQ(theme->colors()->primary(), lightPrimary);
  setTheme([](ThemeProps& p) { p.primaryColor = 0xFF795548; });
  EXPECT_NE(theme->colors()->primary(), lightPrimary);
  EXPECT_EQ(theme->seedColor(), QColor::fromRgba(0xFF795548));
}

TEST_F(ThemeTest, PureBlackOnlyDarkens) {
  setTheme([](ThemeProps& p) {
    p.themeMode = ThemeMode::light;
    p.pureBlack = true;
  });
  // Pure black is switched on but has no effect on a light theme. The next change touches the mode
  // alone, and the flag already set then takes effect.
  EXPECT_NE(theme->colors()->surface(), QColor(Qt::black));
  setTheme([](ThemeProps& p) { p.themeMode = ThemeMode::dark; });
  EXPECT_EQ(theme->colors()->surface(), QColor(Qt::black));
}

TEST_F(ThemeTest, InvokableWritesReachTheCell) {
  theme->setSchemeVariant(QStringLiteral("monochrome"));
  EXPECT_EQ(container.read(state::themeSettingProvider).schemeVariant, DynamicSchemeVariant::monochrome);
  theme->setThemeMode(QStringLiteral("dark"));
  EXPECT_EQ(container.read(state::themeSettingProvider).themeMode, ThemeMode::dark);
  // An unknown name is ignored and the stored mode stays dark.
  theme->setThemeMode(QStringLiteral("nonsense"));
  EXPECT_EQ(container.read(state::themeSettingProvider).themeMode, ThemeMode::dark);
  EXPECT_EQ(theme->schemeVariant(), QStringLiteral("monochrome"));
}

TEST_F(ThemeTest, LineHeightsAreMeasuredOncePerBuild) {
  setTheme([](ThemeProps& p) { p.textScale = {true, 1.0}; });
  // The counter is compared with its earlier value because reading other heights may already have
  // raised it.
  const int before = theme->measureCount();
  const qreal h = theme->titleSmallHeight();
  EXPECT_GT(h, 0);
  EXPECT_EQ(theme->titleSmallHeight(), h);
  EXPECT_EQ(theme->measureCount(), before + 1);
  setTheme([](ThemeProps& p) { p.textScale = {true, 1.4}; });
  // The new scale discards the measured heights and sets the counter back to zero. Nothing is
  // measured until a height is asked for.
  EXPECT_EQ(theme->measureCount(), 0);
  EXPECT_GT(theme->titleSmallHeight(), h);  // measured again with the new factor
  EXPECT_EQ(theme->measureCount(), 1);
}

TEST_F(ThemeTest, SizesFollowTheTextScale) {
  // ap follows half of the scale's distance from 1: at 1.4 it gives 100 x 1.2 = 120, at 0.8 it
  // gives 90. mAp does the same but does not grow beyond the given size. The body font takes the
  // full scale and is rounded: 14 x 1.4 = 19.6 becomes 20, and 14 x 0.8 = 11.2 becomes 11.
  const struct {
    double scale, ap, mAp, bodyPx;
  } table[] = {{1.0, 100, 100, 14}, {1.4, 120, 100, 20}, {0.8, 90, 90, 11}};
  for (const auto& row : table) {
    setTheme([&](ThemeProps& p) { p.textScale = {true, row.scale}; });
    EXPECT_DOUBLE_EQ(theme->ap(100), row.ap) << row.scale;
    EXPECT_DOUBLE_EQ(theme->mAp(100), row.mAp) << row.scale;
    // The static helper takes no theme, so the factor it reads must have been updated by the same
    // setting.
    EXPECT_DOUBLE_EQ(NumExt::ap(100), row.ap) << row.scale;
    EXPECT_EQ(theme->bodyMedium().pixelSize(), row.bodyPx) << row.scale;
  }
}

TEST_F(ThemeTest, DerivedColoursBlendTowardsTheSchemeTarget) {
  setTheme([](ThemeProps& p) { p.themeMode = ThemeMode::dark; });
  // The digit in the method name is the blend amount in tenths, here 0.3, and the last argument
  // says whether the scheme is dark.
  EXPECT_EQ(theme->darken3PrimaryContainer().rgba(),
            ColorExt::blendDarken(theme->scheme().primaryContainer, 0.3, true));
  setTheme([](ThemeProps& p) { p.themeMode = ThemeMode::light; });
  EXPECT_EQ(theme->darken2SecondaryContainer().rgba(),
            ColorExt::blendDarken(theme->scheme().secondaryContainer, 0.2, false));
}

TEST_F(ThemeTest, SchemeCellsFollowSeedVariantAndAccent) {
  container.set(state::systemBrightnessProvider, Brightness::light);
  // The request asks for a light scheme with no seed of its own and with the configuration
  // respected, so the cell has to follow the seed as it changes.
  auto& cell = container.cell(genColorSchemeProvider, ColorSchemeRequest{Brightness::light, std::nullopt, false});
  int changes = 0;
  auto watch = cell.watch([&](const ColorScheme&) { ++changes; });
  EXPECT_EQ(cell.get(), generateColorScheme(0xFF1976D2, DynamicSchemeVariant::content, Brightness::light));
  // On a factory theme the remote configuration's colour is the seed.
  container.set(remotePrimaryColorProvider, std::optional<Argb>(0xFF00AA00));
  EXPECT_EQ(container.read(effectivePrimaryColorProvider), std::optional<Argb>(0xFF00AA00));
  EXPECT_EQ(cell.get(), generateColorScheme(0xFF00AA00, DynamicSchemeVariant::content, Brightness::light));
  EXPECT_EQ(theme->seedColor(), QColor::fromRgba(0xFF00AA00));
  // No colour on a changed theme: the system accent colour.
  setTheme([](ThemeProps& p) {
    p.primaryColor.reset();
    p.schemeVariant = DynamicSchemeVariant::tonalSpot;
  });
  // The remote colour is still set, but the theme is no longer factory and has no colour, so the
  // accent decides.
  theme->setSystemAccent(0xFF665390);
  EXPECT_EQ(cell.get(), generateColorScheme(0xFF665390, DynamicSchemeVariant::tonalSpot, Brightness::light));
  EXPECT_EQ(theme->colors()->primary().rgba(), cell.get().primary);
  // The remote colour, the theme setting and the accent each change the scheme once; further
  // notifications are allowed.
  EXPECT_GE(changes, 3);
  // A given seed ignores the configuration; ignoreConfig takes the accent colour.
  EXPECT_EQ(container.read(genColorSchemeProvider, ColorSchemeRequest{Brightness::dark, 0xFF795548u, false}),
            generateColorScheme(0xFF795548, DynamicSchemeVariant::tonalSpot, Brightness::dark));
  container.set(remotePrimaryColorProvider, std::optional<Argb>());
  setTheme([](ThemeProps& p) { p.primaryColor = 0xFF795548; });
  // The theme now has a colour of its own, yet the flag makes the request skip it and use the
  // accent set earlier. The variant is still tonal spot, left from the earlier change.
  EXPECT_EQ(container.read(genColorSchemeProvider, ColorSchemeRequest{Brightness::light, std::nullopt, true}),
            generateColorScheme(0xFF665390, DynamicSchemeVariant::tonalSpot, Brightness::light));
}

TEST(TextStyleExt, RestylesCopies) {
  TextStyleExtQml ext;
  const QColor ink = QColor::fromRgba(0xFF1D1B20);
  // 0xCC is 204 of 255, or 80 percent, and 0x99 is 153, or 60 percent; the colour channels stay
  // the same.
  EXPECT_EQ(ext.toLight(ink).rgba(), 0xCC1D1B20u);
  EXPECT_EQ(ext.toLighter(ink).rgba(), 0x991D1B20u);
  EXPECT_FALSE(ext.toLight(QColor()).isValid());  // a style without a colour stays without
  QFont f;
  f.setPixelSize(14);
  f.setWeight(QFont::Normal);
  EXPECT_EQ(ext.toBold(f).weight(), 700);
  EXPECT_EQ(ext.toSoftBold(f).weight(), 500);
  // Without a second argument the size grows by one pixel.
  EXPECT_EQ(ext.adjustSize(f).pixelSize(), 15);
  EXPECT_EQ(ext.toJetBrainsMono(f).family(), QStringLiteral("JetBrains Mono"));
  EXPECT_EQ(f.pixelSize(), 14);  // the original is untouched
}

TEST(ColorExtOpacity, NamedStepsKeepTheirAlphaAndOtherPercentagesAreTakenAsTheyAre) {
  const ColorExtQml ext;
  const QColor ink = QColor::fromRgb(10, 20, 30);
  struct Case {
    int step;
    int alpha;
  };
  // 10 and 38 are named steps with alphas of their own; 12 and 20 are plain percentages;
  // 100 is the whole colour.
  const Case cases[] = {{10, 0x0F}, {38, 0x61}, {12, 31}, {20, 51}, {100, 255}};
  // For a plain percentage the alpha is the rounded share of 255: 12 percent is 30.6, so 31, and
  // 20 percent is 51. The named step 10 gives 15, where a plain 10 percent would give about 26.
  for (const auto& k : cases) {
    const QColor got = ext.opacity(ink, k.step);
    EXPECT_EQ(got.alpha(), k.alpha) << k.step;
    // rgb() reports full alpha on both sides, so this compares the colour channels alone.
    EXPECT_EQ(got.rgb(), ink.rgb()) << k.step;
  }
}

TEST(ColorExtMix, GoesFromOneColourToTheOtherChannelByChannel) {
  const ColorExtQml ext;
  const QColor a = QColor::fromRgb(0, 100, 200, 255);
  const QColor b = QColor::fromRgb(200, 100, 0, 55);
  struct Case {
    qreal t;
    QColor want;
  };
  // Halfway, red is (0 + 200) / 2 = 100 and alpha (255 + 55) / 2 = 155, so alpha is mixed like the
  // other channels. Positions outside 0 to 1 are held at the nearer end, so -1 gives a and 2 gives
  // b.
  const Case cases[] = {{0.0, a}, {1.0, b}, {0.5, QColor::fromRgb(100, 100, 100, 155)}, {-1.0, a}, {2.0, b}};
  for (const auto& k : cases) {
    const QColor got = ext.mix(a, b, k.t);
    EXPECT_NEAR(got.red(), k.want.red(), 1) << k.t;
    EXPECT_NEAR(got.green(), k.want.green(), 1) << k.t;
    EXPECT_NEAR(got.blue(), k.want.blue(), 1) << k.t;
    EXPECT_NEAR(got.alpha(), k.want.alpha(), 1) << k.t;
  }
}

/*
 * Checks how colour schemes are built from a seed, a variant and a brightness, together with the
 * rules that pick the seed and the colour maths underneath. Generated roles are mostly converted
 * back to Hct and compared by tone, hue or chroma with a tolerance, because rounding to eight bits
 * per channel shifts them slightly. Whole schemes are compared with == where two ways of obtaining
 * them must agree.
 */
#include <gtest/gtest.h>

#include "common/theme_ext.h"
#include "kit/color/color_ext.h"
#include "kit/color/scheme.h"
#include "kit/color/temperature.h"
#include "kit/color/theme_rules.h"

using namespace qor;
using namespace qor::kit;

namespace {
// The loops below cover the variants listed here; a variant added to the enum is not tested until
// it is added to this list too.
constexpr DynamicSchemeVariant kVariants[] = {
    DynamicSchemeVariant::tonalSpot, DynamicSchemeVariant::fidelity, DynamicSchemeVariant::monochrome,
    DynamicSchemeVariant::neutral,   DynamicSchemeVariant::vibrant,  DynamicSchemeVariant::expressive,
    DynamicSchemeVariant::content,   DynamicSchemeVariant::rainbow,  DynamicSchemeVariant::fruitSalad};
// Blue, brown, full yellow, pale green and muted purple, written as alpha, red, green, blue. They
// spread over hue, lightness and chroma, so a fixed primary tone cannot come from the seeds being
// alike.
constexpr Argb kSeeds[] = {0xFF1976D2, 0xFF795548, 0xFFFFFF00, 0xFFABD397, 0xFF665390};
}  // namespace

// Primary must land on its tone whatever the lightness of the seed. For onPrimary in light mode
// the gap of more than 50 leaves one direction: with primary at about 40 a darker tone would have
// to lie below zero, so the text must be at about 90 or lighter.
TEST(ColorScheme, PrimaryIsToneFortyLightAndEightyDarkForEveryVariant) {
  for (Argb seed : kSeeds)
    for (auto v : kVariants) {
      const auto light = generateColorScheme(seed, v, Brightness::light);
      const auto dark = generateColorScheme(seed, v, Brightness::dark);
      EXPECT_NEAR(Hct::fromArgb(light.primary).tone(), 40, 1.0) << std::hex << seed << " " << int(v);
      EXPECT_NEAR(Hct::fromArgb(dark.primary).tone(), 80, 1.0) << std::hex << seed << " " << int(v);
      EXPECT_FALSE(light.isDark());
      EXPECT_TRUE(dark.isDark());
      // Text on its role stays readable: tones far apart.
      EXPECT_GT(std::abs(Hct::fromArgb(light.onPrimary).tone() - Hct::fromArgb(light.primary).tone()), 50);
      EXPECT_GT(std::abs(Hct::fromArgb(dark.onSurface).tone() - Hct::fromArgb(dark.surface).tone()), 70);
    }
}

TEST(ColorScheme, FactorySeedsComeFromTheBuildExactlyAsComputed) {
  // Every factory seed, variant and brightness: the scheme the build wrote down is
  // the one the rules compute, role by role and brightness included.
  for (Argb seed : kFactoryPrimaryColors)
    for (auto v : kVariants)
      for (auto b : {Brightness::light, Brightness::dark})
        EXPECT_EQ(generateColorScheme(seed, v, b), computeColorScheme(seed, v, b)) << std::hex << seed << " " << int(v);
  // A seed outside the factory list is computed (and kept): the same answer twice.
  const Argb other = 0xFF00AA00;
  EXPECT_EQ(generateColorScheme(other, DynamicSchemeVariant::content, Brightness::dark),
            computeColorScheme(other, DynamicSchemeVariant::content, Brightness::dark));
  // Both calls are held against a fresh computation and not against each other, so a wrong answer
  // that was kept and returned twice would still fail.
  EXPECT_EQ(generateColorScheme(other, DynamicSchemeVariant::content, Brightness::dark),
            computeColorScheme(other, DynamicSchemeVariant::content, Brightness::dark));
}

TEST(ColorScheme, MonochromeHasNoChroma) {
  const auto s = generateColorScheme(0xFF1976D2, DynamicSchemeVariant::monochrome, Brightness::light);
  // Chroma 0 in every palette: each role is a pure grey (CAM16 itself still gives
  // greys a small chroma, white's being about 2.9).
  EXPECT_EQ(palettesFor(0xFF1976D2, DynamicSchemeVariant::monochrome).primary.chroma(), 0.0);
  // Equal red, green and blue is an exact test for grey, so no tolerance is needed here.
  for (Argb role : {s.primary, s.secondary, s.tertiary, s.surface, s.outline, s.primaryContainer}) {
    EXPECT_EQ(colorspace::red(role), colorspace::green(role)) << std::hex << role;
    EXPECT_EQ(colorspace::green(role), colorspace::blue(role)) << std::hex << role;
  }
  // The error roles keep their own red palette.
  EXPECT_GT(Hct::fromArgb(s.error).chroma(), 30);
}

TEST(ColorScheme, SameSeedGivesTheSameSchemeAndVariantsDiffer) {
  const auto a = generateColorScheme(0xFF795548, DynamicSchemeVariant::vibrant, Brightness::dark);
  const auto b = generateColorScheme(0xFF795548, DynamicSchemeVariant::vibrant, Brightness::dark);
  EXPECT_EQ(a, b);
  // One input changes at a time, first the variant and then the seed, which shows that each of
  // them takes part in the result.
  EXPECT_NE(a, generateColorScheme(0xFF795548, DynamicSchemeVariant::tonalSpot, Brightness::dark));
  EXPECT_NE(a, generateColorScheme(0xFF665390, DynamicSchemeVariant::vibrant, Brightness::dark));
}

TEST(ColorScheme, PrimaryFollowsTheSeedHue) {
  const double seedHue = Hct::fromArgb(0xFF1976D2).hue();
  const auto s = generateColorScheme(0xFF1976D2, DynamicSchemeVariant::tonalSpot, Brightness::light);
  // Hue is an angle, and a plain difference works here because this blue lies far from the point
  // where 360 meets 0.
  EXPECT_NEAR(Hct::fromArgb(s.primary).hue(), seedHue, 3.0);
  // Tonal spot takes the hue from the seed but gives primary a chroma of its own, so it is
  // compared with a constant and not with the seed.
  EXPECT_NEAR(Hct::fromArgb(s.primary).chroma(), 36, 3.0);
}

TEST(ColorScheme, PureBlackChangesOnlySurfaceAndContainer) {
  const auto dark = generateColorScheme(0xFF1976D2, DynamicSchemeVariant::content, Brightness::dark);
  // With the flag off the scheme comes back unchanged.
  EXPECT_EQ(toPureBlack(dark, false), dark);
  const auto black = toPureBlack(dark, true);
  EXPECT_EQ(black.surface, 0xFF000000u);
  EXPECT_EQ(black.surfaceContainer, ColorExt::darken(dark.surfaceContainer, 5));
  // Starting from a copy of the dark scheme and replacing two roles means that a change to some
  // other compared role breaks the equality.
  auto expected = dark;
  expected.surface = black.surface;
  expected.surfaceContainer = black.surfaceContainer;
  EXPECT_EQ(black, expected);
}

TEST(ThemeRules, EffectiveSeedAndSchemeChoice) {
  // Default properties are the factory theme, and its seed is used while no remote colour is
  // given.
  ThemeProps factory;
  EXPECT_EQ(effectivePrimaryColor(factory, std::nullopt), 0xFF1976D2u);
  EXPECT_EQ(effectivePrimaryColor(factory, 0xFF00AA00u), 0xFF00AA00u);  // the remote colour wins on a factory theme
  // Another primary colour makes the theme the user's own, and the remote colour no longer counts.
  ThemeProps own = factory;
  own.primaryColor = 0xFF795548;
  EXPECT_EQ(effectivePrimaryColor(own, 0xFF00AA00u), 0xFF795548u);
  // Here the theme has no colour but is not factory either, so the remote colour is not used and
  // the result is empty. The caller then has to fall back, as the accent cases below do.
  ThemeProps none = factory;
  none.primaryColor.reset();
  none.schemeVariant = DynamicSchemeVariant::vibrant;  // not factory, no colour
  EXPECT_EQ(effectivePrimaryColor(none, 0xFF00AA00u), std::nullopt);

  const Argb accent = 0xFF00AA00;
  const auto schemeOf = [&](Argb seed) { return generateColorScheme(seed, own.schemeVariant, Brightness::light); };
  // The arguments after the brightness are a given seed, the flag to ignore the configuration, the
  // configured colour and the accent. The given seed wins, then the configured colour unless the
  // flag is set, then the accent. Three different colours are passed so that the resulting scheme
  // shows which one was taken.
  EXPECT_EQ(genColorScheme(own, Brightness::light, 0xFF665390u, false, 0xFF795548u, accent), schemeOf(0xFF665390));
  EXPECT_EQ(genColorScheme(own, Brightness::light, std::nullopt, false, 0xFF795548u, accent), schemeOf(0xFF795548));
  EXPECT_EQ(genColorScheme(own, Brightness::light, std::nullopt, true, 0xFF795548u, accent), schemeOf(accent));
  EXPECT_EQ(genColorScheme(own, Brightness::light, std::nullopt, false, std::nullopt, accent), schemeOf(accent));
}

TEST(ThemeRules, BrightnessAndTextScale) {
  // A fixed mode wins over the platform's opposite brightness; the system mode passes the
  // platform's value through.
  EXPECT_EQ(themeBrightness(ThemeMode::light, Brightness::dark), Brightness::light);
  EXPECT_EQ(themeBrightness(ThemeMode::dark, Brightness::light), Brightness::dark);
  EXPECT_EQ(themeBrightness(ThemeMode::system, Brightness::light), Brightness::light);
  EXPECT_EQ(themeBrightness(ThemeMode::system, Brightness::dark), Brightness::dark);
  // The pair holds whether the user's own scale is on and its value; the last argument is the
  // system's factor. Switched off, 1.3 is ignored and 1.0 comes back.
  EXPECT_DOUBLE_EQ(textScaleFactor({false, 1.3}, 1.0), 1.0);
  EXPECT_DOUBLE_EQ(textScaleFactor({true, 1.3}, 1.0), 1.3);
  // Results are held between 0.8 and 1.4, so 2.0 becomes 1.4 and 0.5 becomes 0.8. The last line
  // shows that the system's factor is limited as well, 1.6 becoming 1.4.
  EXPECT_DOUBLE_EQ(textScaleFactor({true, 2.0}, 1.0), 1.4);
  EXPECT_DOUBLE_EQ(textScaleFactor({true, 0.5}, 1.0), 0.8);
  EXPECT_DOUBLE_EQ(textScaleFactor({false, 1.0}, 1.6), 1.4);
}

TEST(Temperature, RawTemperatureOfKnownColours) {
  // Higher is warmer. Black and white both sit at -0.5, the value of a colour without chroma, so
  // blue falls on the cool side, and green at -0.267 is slightly warmer than grey.
  const struct {
    Argb argb;
    double temperature;
  } table[] = {{0xFF0000FF, -1.393}, {0xFFFF0000, 2.351}, {0xFF00FF00, -0.267}, {0xFFFFFFFF, -0.5}, {0xFF000000, -0.5}};
  for (const auto& row : table)
    EXPECT_NEAR(TemperatureCache::rawTemperature(Hct::fromArgb(row.argb)), row.temperature, 0.01)
        << std::hex << row.argb;
}

TEST(Temperature, ComplementAndAnalogousOfBlue) {
  const TemperatureCache blue(Hct::fromArgb(0xFF0000FF));
  const Hct complement = blue.complement();
  // A warm red at the input's tone.
  EXPECT_NEAR(complement.hue(), Hct::fromArgb(0xFF9D0002).hue(), 4.0);
  EXPECT_NEAR(complement.tone(), 32.3, 1.0);
  const auto analogous = blue.analogous();
  ASSERT_EQ(analogous.size(), 5u);
  // The five colours are ordered around the input, which must come back bit for bit and not as a
  // near match.
  EXPECT_EQ(analogous[2].toArgb(), 0xFF0000FFu);  // the input in the middle
  EXPECT_LT(blue.relativeTemperature(analogous[0]), blue.relativeTemperature(analogous[4]) + 1.0);
  // A grey has no temperature range: its complement is itself.
  const TemperatureCache white(Hct::fromArgb(0xFFFFFFFF));
  EXPECT_EQ(white.complement().toArgb(), 0xFFFFFFFFu);
}

TEST(Temperature, DislikedYellowGreensAreLifted) {
  // The arguments are hue, chroma and tone: a dark, fairly strong yellow-green. Lifting changes
  // the tone from 40 to 70.
  const Hct olive = Hct::from(100, 40, 40);
  EXPECT_TRUE(dislike::isDisliked(olive));
  EXPECT_NEAR(dislike::fixIfDisliked(olive).tone(), 70, 1.0);
  const Hct blue = Hct::fromArgb(0xFF1976D2);
  // A colour that is not disliked must come through unchanged.
  EXPECT_EQ(dislike::fixIfDisliked(blue).toArgb(), blue.toArgb());
}

TEST(Contrast, ForegroundReachesTheRatio) {
  // The ratio is (lighter luminance + 5) / (darker luminance + 5) on a scale of 0 to 100, so white
  // on black gives 105 / 5 = 21.
  EXPECT_NEAR(contrast::ratioOfTones(0, 100), 21.0, 0.01);
  for (double bg : {10.0, 30.0, 50.0, 70.0, 90.0}) {
    const double fg = contrast::foregroundTone(bg, 4.5);
    EXPECT_GE(contrast::ratioOfTones(fg, bg), 4.5) << bg;
    // Tone 50 has a luminance of about 18.4. Even white reaches just 105 / 23.4, about 4.48, while
    // black reaches 23.4 / 5, about 4.68. The foreground there has to be dark although 50 is below
    // 60, so the direction rule is not applied to it.
    if (bg != 50.0) {
      EXPECT_EQ(fg > bg, bg < 60) << bg;  // light text on dark, dark on light
    }
  }
}

TEST(ColorScheme, FidelityAndContentContainersKeepTheSeedTone) {
  const Argb seed = 0xFF795548;
  for (auto v : {DynamicSchemeVariant::fidelity, DynamicSchemeVariant::content})
    for (auto b : {Brightness::light, Brightness::dark}) {
      const auto s = generateColorScheme(seed, v, b);
      // The container is compared with the seed's own tone in both brightnesses, unlike primary,
      // which has a fixed tone for each.
      EXPECT_NEAR(Hct::fromArgb(s.primaryContainer).tone(), Hct::fromArgb(seed).tone(), 1.0);
      // The ratio is measured again from colours rounded to eight bits, so the floor lies a little
      // under 4.5.
      EXPECT_GE(
          contrast::ratioOfTones(Hct::fromArgb(s.onPrimaryContainer).tone(), Hct::fromArgb(s.primaryContainer).tone()),
          4.4);
    }
}

/*
 * Checks colour arithmetic on packed ARGB integers: conversion to hue, chroma and tone and back,
 * and the helpers that set alpha, darken, blend and print. Conversions are compared within small
 * tolerances because channels are rounded to 8 bits, while most helper results must match bit for
 * bit. Alpha sits in the top byte, and inputs that are not opaque show its fate: darken() keeps
 * it, blendDarken() moves it towards opaque and hex() leaves it out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include <QColor>

#include "kit/color/color_ext.h"
#include "kit/color/hct.h"

using namespace qor::kit;
namespace cs = qor::kit::colorspace;

namespace {
// The largest difference in a single channel, with alpha ignored, so one bad channel is not
// averaged away by two good ones.
int channelGap(Argb a, Argb b) {
  return std::max(
      {std::abs(cs::red(a) - cs::red(b)), std::abs(cs::green(a) - cs::green(b)), std::abs(cs::blue(a) - cs::blue(b))});
}
}  // namespace

TEST(Hct, RoundTripOfSrgbColoursStaysClose) {
  // A grid through the whole cube, greys and saturated corners included.
  int worst = 0;
  // Steps of 17 hit both 0 and 255 (15 * 17), which gives 16 values a channel and 4096 colours.
  for (int r = 0; r <= 255; r += 17)
    for (int g = 0; g <= 255; g += 17)
      for (int b = 0; b <= 255; b += 17) {
        const Argb c = cs::argbFromRgb(r, g, b);
        const Hct h = Hct::fromArgb(c);
        const Argb back = Hct::from(h.hue(), h.chroma(), h.tone()).toArgb();
        worst = std::max(worst, channelGap(c, back));
        EXPECT_NEAR(Hct::fromArgb(back).tone(), h.tone(), 0.5) << std::hex << c;
      }
  EXPECT_LE(worst, 1);
}

TEST(Hct, KnownColoursHaveTheirPublishedCoordinates) {
  // The seed of the factory theme and pure primaries, against the published model.
  struct Case {
    Argb argb;
    // White is expected to have a chroma of 2.87 and not 0, so code that looks for greys cannot
    // compare chroma with zero.
    double hue, chroma, tone;
  } cases[] = {{0xFFFF0000, 27.41, 113.36, 53.24},
               {0xFF00FF00, 142.14, 108.41, 87.74},
               {0xFF0000FF, 282.79, 87.23, 32.30},
               {0xFFFFFFFF, 209.49, 2.87, 100.0}};
  for (const auto& c : cases) {
    const Hct h = Hct::fromArgb(c.argb);
    EXPECT_NEAR(h.hue(), c.hue, 0.5) << std::hex << c.argb;
    EXPECT_NEAR(h.chroma(), c.chroma, 0.5) << std::hex << c.argb;
    EXPECT_NEAR(h.tone(), c.tone, 0.1) << std::hex << c.argb;
  }
}

TEST(Hct, ToneIsKeptWhenTheChromaIsOutOfGamut) {
  // When a colour cannot be shown, chroma gives way and tone is held, which keeps contrast between
  // tones predictable. The tolerance covers rounding to 8-bit channels.
  for (int tone : {10, 40, 80, 98}) {
    const Hct h = Hct::from(270, 200, tone);  // no sRGB colour has chroma 200 here
    EXPECT_NEAR(h.tone(), tone, 0.6);
    EXPECT_LT(h.chroma(), 200);
  }
  // At tone 0 and tone 100 hue and chroma no longer matter: the result is exactly black or white.
  EXPECT_EQ(Hct::from(120, 40, 0).toArgb(), 0xFF000000u);
  EXPECT_EQ(Hct::from(120, 40, 100).toArgb(), 0xFFFFFFFFu);
}

TEST(ColorExt, FixedAlphaTableKeepsTheColourChannels) {
  const struct {
    int alpha;
    int expected;
  } table[] = {{ColorExt::kOpacity0, 0x00},  {ColorExt::kOpacity10, 0x0F}, {ColorExt::kOpacity15, 0x26},
               {ColorExt::kOpacity30, 0x4D}, {ColorExt::kOpacity38, 0x61}, {ColorExt::kOpacity50, 0x80},
               {ColorExt::kOpacity60, 0x99}, {ColorExt::kOpacity80, 0xCC}};
  for (const auto& row : table) {
    // The input already has an alpha of 0x33; it is replaced and not multiplied.
    const Argb out = ColorExt::withAlpha(0x336750A4, row.alpha);
    EXPECT_EQ(out, (Argb(row.expected) << 24) | 0x6750A4u);
  }
}

TEST(ColorExt, DarkenByAmount) {
  const Argb purple = 0xFF6750A4;  // HSL lightness about 0.48
  EXPECT_EQ(ColorExt::darken(purple, 0), purple);
  EXPECT_EQ(ColorExt::darken(purple, 101), 0xFF000000u);
  EXPECT_EQ(ColorExt::darken(0x806750A4, 100), 0x80000000u);  // lightness to 0, alpha kept
  const auto lightness = [](Argb c) { return QColor::fromRgba(c).lightnessF(); };
  // The amount is subtracted as points of HSL lightness: 10 takes about 0.48 to 0.38, where
  // scaling by 10 percent would give 0.43.
  EXPECT_NEAR(lightness(ColorExt::darken(purple, 10)), lightness(purple) - 0.10, 0.005);
  EXPECT_NEAR(lightness(ColorExt::darken(purple, 20)), lightness(purple) - 0.20, 0.005);
  // The default darkening of a very dark colour clamps at black, alpha kept.
  const Argb nearBlack = QColor::fromHslF(0.5f, 0.5f, 0.05f, 0.5f).rgba();
  EXPECT_EQ(ColorExt::darken(nearBlack) & 0x00FFFFFFu, 0u);
  EXPECT_EQ(cs::alpha(ColorExt::darken(nearBlack)), cs::alpha(nearBlack));
}

TEST(ColorExt, BlendDarkenMovesTowardsTheSchemeTarget) {
  const Argb c = 0x80204060;
  EXPECT_EQ(ColorExt::blendDarken(c, 0.0, true), c);
  EXPECT_EQ(ColorExt::blendDarken(c, 1.0, true), 0xFFFFFFFFu);
  EXPECT_EQ(ColorExt::blendDarken(c, 1.0, false), 0xFF000000u);
  // Half way: every channel, alpha too, half way to its target.
  EXPECT_EQ(ColorExt::blendDarken(c, 0.5, false), 0xC0102030u);
  // Halves round up: alpha 0x80 towards 0xFF is 191.5 and becomes 0xC0, and red 0x20 towards 0xFF
  // is 143.5 and becomes 0x90.
  EXPECT_EQ(ColorExt::blendDarken(c, 0.5, true), 0xC090A0B0u);
}

TEST(ColorExt, HexLeavesAlphaOutInUpperCase) {
  EXPECT_EQ(ColorExt::hex(0xFF6750A4), "#6750A4");
  EXPECT_EQ(ColorExt::hex(0x206750A4), "#6750A4");
  EXPECT_EQ(ColorExt::hex(0xFF00000A), "#00000A");
  EXPECT_EQ(ColorExt::hex(0x00abcdef).size(), 7);
}

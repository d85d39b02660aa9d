/*
 * Builds a set of role colours from one seed in two steps. palettesFor reads the seed's hue and
 * chroma and turns them, by variant, into six tonal palettes; computeColorScheme then assigns the
 * roles fixed tones of those palettes. The fidelity and content variants go on to replace the
 * primary and tertiary container pairs, which has to happen after the general assignments.
 * toPureBlack is a separate step on a finished scheme.
 */
#include "kit/color/scheme.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "kit/color/color_ext.h"
#include "kit/color/temperature.h"

namespace qor::kit {

namespace {

// Hue rotations of the vibrant and expressive variants: for a seed hue between two
// neighbouring entries of kHues, the rotation at the lower one applies.
constexpr std::array<double, 9> kHues = {0, 41, 61, 101, 131, 181, 251, 301, 360};

// A hue of 50 lies between 41 and 61, so the vibrant secondary turns it by 15 to 65. Both
// comparisons are strict: a hue equal to an entry matches no pair and returns unturned.
double rotatedHue(double hue, const std::array<double, 9>& rotations) {
  for (std::size_t i = 0; i + 1 < kHues.size(); ++i)
    if (kHues[i] < hue && hue < kHues[i + 1]) return colorspace::sanitizeDegrees(hue + rotations[i]);
  return hue;
}

}  // namespace

SchemePalettes palettesFor(Argb seed, DynamicSchemeVariant variant) {
  const Hct source = Hct::fromArgb(seed);
  const double h = source.hue();
  const double c = source.chroma();
  const auto rot = [](double hue, double by) { return colorspace::sanitizeDegrees(hue + by); };
  SchemePalettes p;
  // The error palette depends on neither seed nor variant, so error colours are the same in all
  // schemes of one brightness.
  p.error = TonalPalette(25.0, 84.0);
  switch (variant) {
    case DynamicSchemeVariant::tonalSpot:
      p.primary = {h, 36.0};
      p.secondary = {h, 16.0};
      p.tertiary = {rot(h, 60.0), 24.0};
      p.neutral = {h, 6.0};
      p.neutralVariant = {h, 8.0};
      break;
    case DynamicSchemeVariant::monochrome:
      // Chroma 0 makes Hct::from return plain greys, so the hue kept here has no effect on the
      // tones.
      p.primary = p.secondary = p.tertiary = p.neutral = p.neutralVariant = {h, 0.0};
      break;
    case DynamicSchemeVariant::neutral:
      p.primary = {h, 12.0};
      p.secondary = {h, 8.0};
      p.tertiary = {h, 16.0};
      p.neutral = {h, 2.0};
      p.neutralVariant = {h, 2.0};
      break;
    case DynamicSchemeVariant::vibrant:
      p.primary = {h, 200.0};
      p.secondary = {rotatedHue(h, {18, 15, 10, 12, 15, 18, 15, 12, 12}), 24.0};
      p.tertiary = {rotatedHue(h, {35, 30, 20, 25, 30, 35, 30, 25, 25}), 32.0};
      p.neutral = {h, 10.0};
      p.neutralVariant = {h, 12.0};
      break;
    case DynamicSchemeVariant::expressive:
      p.primary = {rot(h, 240.0), 40.0};
      p.secondary = {rotatedHue(h, {45, 95, 45, 20, 45, 90, 45, 45, 45}), 24.0};
      p.tertiary = {rotatedHue(h, {120, 120, 20, 45, 20, 15, 20, 120, 120}), 32.0};
      p.neutral = {rot(h, 15.0), 8.0};
      p.neutralVariant = {rot(h, 15.0), 12.0};
      break;
    case DynamicSchemeVariant::fidelity:
    case DynamicSchemeVariant::content: {
      // Stay close to the seed itself: its own chroma; the tertiary is the seed's
      // temperature complement (fidelity) or its third analogous colour (content).
      p.primary = {h, c};
      // The larger of the two wins, and they meet at chroma 64: a seed of 80 gives 48 rather than
      // 40, a seed of 40 gives 20 rather than 8. The result thus cannot go negative.
      p.secondary = {h, std::max(c - 32.0, c * 0.5)};
      const TemperatureCache temperatures(source);
      const Hct tertiary = dislike::fixIfDisliked(
          variant == DynamicSchemeVariant::fidelity ? temperatures.complement() : temperatures.analogous(3, 6)[2]);
      // The palette takes hue and chroma from the colour that fixIfDisliked returned; its tone is
      // dropped, since the roles choose their own.
      p.tertiary = TonalPalette::fromArgb(tertiary.toArgb());
      p.neutral = {h, c / 8.0};
      p.neutralVariant = {h, c / 8.0 + 4.0};
      break;
    }
    case DynamicSchemeVariant::rainbow:
      p.primary = {h, 48.0};
      p.secondary = {h, 16.0};
      p.tertiary = {rot(h, 60.0), 24.0};
      p.neutral = {h, 0.0};
      p.neutralVariant = {h, 0.0};
      break;
    case DynamicSchemeVariant::fruitSalad:
      p.primary = {rot(h, -50.0), 48.0};
      p.secondary = {rot(h, -50.0), 36.0};
      p.tertiary = {h, 36.0};
      p.neutral = {h, 10.0};
      p.neutralVariant = {h, 16.0};
      break;
  }
  return p;
}

ColorScheme computeColorScheme(Argb seed, DynamicSchemeVariant variant, Brightness brightness) {
  const SchemePalettes p = palettesFor(seed, variant);
  const bool dark = brightness == Brightness::dark;
  // The first tone is for light, the second for dark. A colour and the one drawn on it sit far
  // apart in both: primary 40 under onPrimary 100, or 80 under 20.
  const auto t = [dark](int lightTone, int darkTone) { return dark ? darkTone : lightTone; };
  ColorScheme s;
  s.brightness = brightness;
  s.primary = p.primary.tone(t(40, 80));
  s.onPrimary = p.primary.tone(t(100, 20));
  s.primaryContainer = p.primary.tone(t(90, 30));
  s.onPrimaryContainer = p.primary.tone(t(10, 90));
  s.inversePrimary = p.primary.tone(t(80, 40));
  s.secondary = p.secondary.tone(t(40, 80));
  s.onSecondary = p.secondary.tone(t(100, 20));
  s.secondaryContainer = p.secondary.tone(t(90, 30));
  s.onSecondaryContainer = p.secondary.tone(t(10, 90));
  s.tertiary = p.tertiary.tone(t(40, 80));
  s.onTertiary = p.tertiary.tone(t(100, 20));
  s.tertiaryContainer = p.tertiary.tone(t(90, 30));
  s.onTertiaryContainer = p.tertiary.tone(t(10, 90));
  s.error = p.error.tone(t(40, 80));
  s.onError = p.error.tone(t(100, 20));
  s.errorContainer = p.error.tone(t(90, 30));
  s.onErrorContainer = p.error.tone(t(10, 90));
  s.surface = p.neutral.tone(t(98, 6));
  s.onSurface = p.neutral.tone(t(10, 90));
  s.surfaceVariant = p.neutralVariant.tone(t(90, 30));
  s.onSurfaceVariant = p.neutralVariant.tone(t(30, 80));
  s.surfaceDim = p.neutral.tone(t(87, 6));
  s.surfaceBright = p.neutral.tone(t(98, 24));
  // The five containers step away from the extreme as they rise: from 100 down to 90 in light,
  // from 4 up to 22 in dark.
  s.surfaceContainerLowest = p.neutral.tone(t(100, 4));
  s.surfaceContainerLow = p.neutral.tone(t(96, 10));
  s.surfaceContainer = p.neutral.tone(t(94, 12));
  s.surfaceContainerHigh = p.neutral.tone(t(92, 17));
  s.surfaceContainerHighest = p.neutral.tone(t(90, 22));
  s.inverseSurface = p.neutral.tone(t(20, 90));
  s.onInverseSurface = p.neutral.tone(t(95, 20));
  s.outline = p.neutralVariant.tone(t(50, 60));
  s.outlineVariant = p.neutralVariant.tone(t(80, 30));
  s.shadow = p.neutral.tone(0);
  s.scrim = p.neutral.tone(0);
  s.surfaceTint = s.primary;
  if (variant == DynamicSchemeVariant::fidelity || variant == DynamicSchemeVariant::content) {
    // The containers carry the seed at its own tone, with text of sufficient contrast.
    const Hct source = Hct::fromArgb(seed);
    const auto containerPair = [&](const TonalPalette& palette, Argb& container, Argb& onContainer) {
      const Hct c = dislike::fixIfDisliked(Hct::from(palette.hue(), palette.chroma(), source.tone()));
      container = c.toArgb();
      // The text tone is computed from c, the colour really painted, and not from source.tone(),
      // so a change of tone by fixIfDisliked is taken into account. It is rounded because palettes
      // take whole tones.
      onContainer = palette.tone(int(std::lround(contrast::foregroundTone(c.tone(), 4.5))));
    };
    containerPair(p.primary, s.primaryContainer, s.onPrimaryContainer);
    containerPair(p.tertiary, s.tertiaryContainer, s.onTertiaryContainer);
  }
  return s;
}

// The scheme's brightness is not examined, so the caller decides when the change fits. An amount
// of 5 takes 0.05 off the container's HSL lightness, with 0 as the floor.
ColorScheme toPureBlack(const ColorScheme& scheme, bool pureBlack) {
  if (!pureBlack) return scheme;
  ColorScheme out = scheme;
  out.surface = 0xFF000000;
  out.surfaceContainer = ColorExt::darken(scheme.surfaceContainer, 5);
  return out;
}

}  // namespace qor::kit

#pragma once
// Colour temperature of hues at one chroma and tone: the warm-cool relation behind
// the complement and the analogous colours of a seed, and the fix for the one band
// of hues people dislike (dark yellow-greens).

#include <vector>

#include "kit/color/hct.h"

namespace qor::kit {

class TemperatureCache {
 public:
  explicit TemperatureCache(Hct input);

  // The colour on the other side of the warm-cool range, at the input's chroma and tone.
  Hct complement() const;
  // `count` colours spaced evenly in temperature around the input (the input in the
  // middle), taken from the circle cut into `divisions` steps.
  std::vector<Hct> analogous(int count = 5, int divisions = 12) const;
  // Where a colour stands between the coldest (0) and warmest (1) hue.
  double relativeTemperature(const Hct& hct) const;

  static double rawTemperature(const Hct& hct);

 private:
  Hct input_;
  std::vector<Hct> byHue_;  // 361 entries, hue 0..360
  double coldestTemp_ = 0, warmestTemp_ = 0, coldestHue_ = 0, warmestHue_ = 0, inputTemp_ = 0;
};

namespace dislike {
// Dark yellow-greens: hue 90..111, chroma above 16, tone below 65.
bool isDisliked(const Hct& hct);
// A disliked colour lifted to tone 70; others unchanged.
Hct fixIfDisliked(const Hct& hct);
}  // namespace dislike

namespace contrast {
// The contrast ratio of two tones (1..21).
double ratioOfTones(double a, double b);
// The tone of a text on `background` that reaches `ratio`, lighter or darker as the
// background's tone prefers.
double foregroundTone(double background, double ratio);
}  // namespace contrast

}  // namespace qor::kit

#pragma once
// Operations on one colour. None changes its argument: each returns a new colour.

#include <QString>

#include "kit/color/hct.h"

namespace qor::kit::ColorExt {

// The fixed alphas of the opacity getters (opacity10 is 15, not a tenth of 255).
inline constexpr int kOpacity0 = 0x00;
inline constexpr int kOpacity10 = 0x0F;
inline constexpr int kOpacity15 = 0x26;
inline constexpr int kOpacity30 = 0x4D;
inline constexpr int kOpacity38 = 0x61;
inline constexpr int kOpacity50 = 0x80;
inline constexpr int kOpacity60 = 0x99;
inline constexpr int kOpacity80 = 0xCC;

// The colour with its alpha replaced; red, green and blue stay.
Argb withAlpha(Argb color, int alpha);
// HSL lightness lowered by amount/100: below 1 unchanged, above 100 opaque black.
Argb darken(Argb color, int amount = 10);
// Each channel (alpha too) `amount` (0..1) of the way towards white on a dark
// scheme, towards black otherwise.
Argb blendDarken(Argb color, double amount, bool darkScheme);
// "#RRGGBB" in upper case; the alpha is left out.
QString hex(Argb color);

}  // namespace qor::kit::ColorExt

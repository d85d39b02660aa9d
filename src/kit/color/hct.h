#pragma once
// The hue-chroma-tone colour space behind dynamic colour: hue and chroma from the
// CAM16 colour appearance model under the default viewing conditions, tone as the
// CIE L* lightness. Colours are 32-bit ARGB values.

#include <cstdint>
#include <map>

namespace qor::kit {

using Argb = std::uint32_t;

namespace colorspace {
double linearized(int component);    // 0..255 -> 0..100
int delinearized(double component);  // 0..100 -> 0..255, clamped
double yFromLstar(double lstar);
double lstarFromY(double y);
double lstarFromArgb(Argb argb);
Argb argbFromLstar(double lstar);  // the opaque grey of that lightness
Argb argbFromXyz(double x, double y, double z);
inline int red(Argb c) { return int((c >> 16) & 0xFF); }
inline int green(Argb c) { return int((c >> 8) & 0xFF); }
inline int blue(Argb c) { return int(c & 0xFF); }
inline int alpha(Argb c) { return int(c >> 24); }
inline Argb argbFromRgb(int r, int g, int b) {
  return 0xFF000000u | (Argb(r & 0xFF) << 16) | (Argb(g & 0xFF) << 8) | Argb(b & 0xFF);
}
double sanitizeDegrees(double degrees);
}  // namespace colorspace

// A colour in CAM16 under the default viewing conditions (sRGB, average surround,
// background at L* 50).
struct Cam16 {
  double hue = 0, chroma = 0, j = 0, q = 0, m = 0, s = 0;
  double jstar = 0, astar = 0, bstar = 0;

  static Cam16 fromArgb(Argb argb);
  static Cam16 fromJch(double j, double c, double h);
  // The sRGB colour of this appearance; channels outside the gamut are clipped.
  Argb viewed() const;
  // Perceptual distance in the uniform CAM16-UCS space.
  double distance(const Cam16& other) const;
};

class Hct {
 public:
  // The colour of that hue and tone with the chroma nearest to the one asked for
  // that sRGB can show.
  static Hct from(double hue, double chroma, double tone);
  static Hct fromArgb(Argb argb);

  double hue() const { return hue_; }
  double chroma() const { return chroma_; }
  double tone() const { return tone_; }
  Argb toArgb() const { return argb_; }

 private:
  explicit Hct(Argb argb);
  double hue_ = 0, chroma_ = 0, tone_ = 0;
  Argb argb_ = 0xFF000000;
};

// Every tone of one hue and chroma.
class TonalPalette {
 public:
  TonalPalette() = default;
  TonalPalette(double hue, double chroma) : hue_(hue), chroma_(chroma) {}
  static TonalPalette fromArgb(Argb argb) {
    const Hct h = Hct::fromArgb(argb);
    return TonalPalette(h.hue(), h.chroma());
  }
  Argb tone(int t) const;
  double hue() const { return hue_; }
  double chroma() const { return chroma_; }

 private:
  double hue_ = 0, chroma_ = 0;
  mutable std::map<int, Argb> cache_;
};

}  // namespace qor::kit

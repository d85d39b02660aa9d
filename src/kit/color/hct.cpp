/*
 * Converts between sRGB and hue, chroma and tone, and searches for the sRGB colour that shows a
 * requested triple. A request runs through solve, which bisects chroma, and findByJ, which bisects
 * lightness; a trial colour from argbOfJch is measured again with lstarFromArgb and, when close,
 * with Cam16::fromArgb. Both directions share one set of viewing conditions, and their formulas
 * must stay inverses of each other. The Hct then stores what the found colour measures, and
 * TonalPalette remembers solved tones.
 */
#include "kit/color/hct.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace qor::kit {

namespace colorspace {

namespace {
// Where the L* curve changes from a straight line to a cube root. The pieces meet there: kKappa *
// kEpsilon is 8, so the line gives 24/116 = 6/29, which is also the cube root of kEpsilon.
constexpr double kEpsilon = 216.0 / 24389.0;
constexpr double kKappa = 24389.0 / 27.0;
constexpr double kWhite[3] = {95.047, 100.0, 108.883};

double labF(double t) { return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16) / 116; }
double labInvf(double ft) {
  const double ft3 = ft * ft * ft;
  return ft3 > kEpsilon ? ft3 : (116 * ft - 16) / kKappa;
}
}  // namespace

namespace {
double linearizedByFormula(int component) {
  const double n = component / 255.0;
  return n <= 0.040449936 ? n / 12.92 * 100.0 : std::pow((n + 0.055) / 1.055, 2.4) * 100.0;
}
}  // namespace

double linearized(int component) {
  // A channel has 256 values: the table holds the formula's own results, and the
  // solvers below read it tens of thousands of times for one scheme.
  static const std::array<double, 256> table = [] {
    std::array<double, 256> t{};
    for (int i = 0; i < 256; ++i) t[std::size_t(i)] = linearizedByFormula(i);
    return t;
  }();
  return component >= 0 && component <= 255 ? table[std::size_t(component)] : linearizedByFormula(component);
}

int delinearized(double component) {
  const double n = component / 100.0;
  // A colour outside sRGB arrives with values below 0 or above 100. Negative ones take the
  // straight branch, so pow gets no negative base, and the clamp then cuts them to 0.
  const double d = n <= 0.0031308 ? n * 12.92 : 1.055 * std::pow(n, 1.0 / 2.4) - 0.055;
  return std::clamp(int(std::lround(d * 255.0)), 0, 255);
}

double yFromLstar(double lstar) { return 100.0 * labInvf((lstar + 16.0) / 116.0); }
double lstarFromY(double y) { return labF(y / 100.0) * 116.0 - 16.0; }

double lstarFromArgb(Argb argb) {
  const double y = 0.2126 * linearized(red(argb)) + 0.7152 * linearized(green(argb)) + 0.0722 * linearized(blue(argb));
  return lstarFromY(y);
}

Argb argbFromLstar(double lstar) {
  const int c = delinearized(yFromLstar(lstar));
  return argbFromRgb(c, c, c);
}

Argb argbFromXyz(double x, double y, double z) {
  const double r = 3.2413774792388685 * x - 1.5376652402851851 * y - 0.49885366846268053 * z;
  const double g = -0.9691452513005321 * x + 1.8758853451067872 * y + 0.04156585616912061 * z;
  const double b = 0.05562093689691305 * x - 0.20395524564742123 * y + 1.0571799111220335 * z;
  return argbFromRgb(delinearized(r), delinearized(g), delinearized(b));
}

double sanitizeDegrees(double degrees) {
  // fmod keeps the sign of its input: -50 stays -50 and the next line makes it 310.
  degrees = std::fmod(degrees, 360.0);
  if (degrees < 0) degrees += 360.0;
  return degrees;
}

}  // namespace colorspace

namespace {

using namespace colorspace;

double toRadians(double d) { return d * std::numbers::pi / 180.0; }
double signum(double v) { return v < 0 ? -1.0 : v > 0 ? 1.0 : 0.0; }

// The default viewing conditions: D65 white, adapting luminance of an L* 50 grey
// at 200 lux, background L* 50, average surround, illuminant not discounted.
struct ViewingConditions {
  double n, aw, nbb, ncb, c, nc, fl, fLRoot, z;
  double chromaFactor;  // (1.64 - 0.29^n)^0.73
  double rgbD[3];

  static const ViewingConditions& standard() {
    static const ViewingConditions vc = make();
    return vc;
  }

 private:
  static ViewingConditions make() {
    const double* wp = kWhite;
    const double adaptingLuminance = (200.0 / std::numbers::pi) * yFromLstar(50.0) / 100.0;
    const double backgroundLstar = 50.0;
    const double surround = 2.0;
    const double rW = wp[0] * 0.401288 + wp[1] * 0.650173 + wp[2] * -0.051461;
    const double gW = wp[0] * -0.250268 + wp[1] * 1.204414 + wp[2] * 0.045854;
    const double bW = wp[0] * -0.002079 + wp[1] * 0.048952 + wp[2] * 0.953127;
    const double f = 0.8 + surround / 10.0;
    const double c = f >= 0.9 ? std::lerp(0.59, 0.69, (f - 0.9) * 10.0) : std::lerp(0.525, 0.59, (f - 0.8) * 10.0);
    double d = f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0));
    d = std::clamp(d, 0.0, 1.0);
    ViewingConditions vc{};
    vc.nc = f;
    vc.c = c;
    // With d at 1 the gain brings the white's response to 100; with d at 0 the gain is 1 and
    // nothing adapts. Values between mix the two.
    vc.rgbD[0] = d * (100.0 / rW) + 1.0 - d;
    vc.rgbD[1] = d * (100.0 / gW) + 1.0 - d;
    vc.rgbD[2] = d * (100.0 / bW) + 1.0 - d;
    const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
    const double k4 = k * k * k * k;
    const double k4F = 1.0 - k4;
    vc.fl = k4 * adaptingLuminance + 0.1 * k4F * k4F * std::cbrt(5.0 * adaptingLuminance);
    vc.fLRoot = std::pow(vc.fl, 0.25);
    vc.n = yFromLstar(backgroundLstar) / wp[1];
    vc.z = 1.48 + std::sqrt(vc.n);
    vc.nbb = 0.725 / std::pow(vc.n, 0.2);
    vc.ncb = vc.nbb;
    vc.chromaFactor = std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
    double rgbA[3];
    const double white[3] = {rW, gW, bW};
    for (int i = 0; i < 3; ++i) {
      const double af = std::pow(vc.fl * vc.rgbD[i] * white[i] / 100.0, 0.42);
      rgbA[i] = 400.0 * af / (af + 27.13);
    }
    // The same weights as p2 in fromArgb, times the same nbb, so white there gives ac / aw = 1 and
    // thus J = 100. Change one and the other must follow.
    vc.aw = (2.0 * rgbA[0] + rgbA[1] + 0.05 * rgbA[2]) * vc.nbb;
    return vc;
  }
};

// Reads j, m and hue, so they must be set before the call. distance works in the coordinates
// filled here; jstar keeps the ends of the scale, as j = 100 gives 170 / 1.7 = 100.
void fillUcs(Cam16& cam) {
  cam.jstar = (1.0 + 100.0 * 0.007) * cam.j / (1.0 + 0.007 * cam.j);
  const double mstar = 1.0 / 0.0228 * std::log1p(0.0228 * cam.m);
  cam.astar = mstar * std::cos(toRadians(cam.hue));
  cam.bstar = mstar * std::sin(toRadians(cam.hue));
}

}  // namespace

Cam16 Cam16::fromArgb(Argb argb) {
  const auto& vc = ViewingConditions::standard();
  const double r = linearized(red(argb)), g = linearized(green(argb)), b = linearized(blue(argb));
  const double x = 0.41233895 * r + 0.35762064 * g + 0.18051042 * b;
  const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  const double z = 0.01932141 * r + 0.11916382 * g + 0.95034478 * b;
  const double cone[3] = {0.401288 * x + 0.650173 * y - 0.051461 * z, -0.250268 * x + 1.204414 * y + 0.045854 * z,
                          -0.002079 * x + 0.048952 * y + 0.953127 * z};
  double adapted[3];
  for (int i = 0; i < 3; ++i) {
    const double d = vc.rgbD[i] * cone[i];
    // pow of a negative base with exponent 0.42 is NaN, so the magnitude is compressed and the
    // sign put back afterwards.
    const double af = std::pow(vc.fl * std::abs(d) / 100.0, 0.42);
    adapted[i] = signum(d) * 400.0 * af / (af + 27.13);
  }
  const double rA = adapted[0], gA = adapted[1], bA = adapted[2];
  const double a = (11.0 * rA - 12.0 * gA + bA) / 11.0;
  const double bb = (rA + gA - 2.0 * bA) / 9.0;
  const double u = (20.0 * rA + 20.0 * gA + 21.0 * bA) / 20.0;
  const double p2 = (40.0 * rA + 20.0 * gA + bA) / 20.0;
  const double hue = sanitizeDegrees(std::atan2(bb, a) * 180.0 / std::numbers::pi);
  const double ac = p2 * vc.nbb;

  Cam16 cam;
  cam.hue = hue;
  cam.j = 100.0 * std::pow(ac / vc.aw, vc.c * vc.z);
  cam.q = 4.0 / vc.c * std::sqrt(cam.j / 100.0) * (vc.aw + 4.0) * vc.fLRoot;
  const double huePrime = hue < 20.14 ? hue + 360.0 : hue;
  const double eHue = 0.25 * (std::cos(toRadians(huePrime) + 2.0) + 3.8);
  const double p1 = 50000.0 / 13.0 * eHue * vc.nc * vc.ncb;
  // For black a, bb and u are all 0; the 0.305 keeps the divisor above zero and t comes out 0.
  const double t = p1 * std::hypot(a, bb) / (u + 0.305);
  const double alpha = std::pow(t, 0.9) * vc.chromaFactor;
  cam.chroma = alpha * std::sqrt(cam.j / 100.0);
  cam.m = cam.chroma * vc.fLRoot;
  cam.s = 50.0 * std::sqrt(alpha * vc.c / (vc.aw + 4.0));
  fillUcs(cam);
  return cam;
}

Cam16 Cam16::fromJch(double j, double c, double h) {
  const auto& vc = ViewingConditions::standard();
  Cam16 cam;
  cam.j = j;
  cam.chroma = c;
  cam.hue = h;
  cam.q = 4.0 / vc.c * std::sqrt(j / 100.0) * (vc.aw + 4.0) * vc.fLRoot;
  cam.m = c * vc.fLRoot;
  const double alpha = j > 0 ? c / std::sqrt(j / 100.0) : 0.0;
  cam.s = 50.0 * std::sqrt(alpha * vc.c / (vc.aw + 4.0));
  fillUcs(cam);
  return cam;
}

namespace {
// The colour of lightness j, chroma and hue in the standard viewing conditions
// (what `Cam16::viewed` gives), without the rest of the appearance model.
Argb argbOfJch(double j, double chroma, double hue) {
  const auto& vc = ViewingConditions::standard();
  // Runs the steps of Cam16::fromArgb backwards: alpha and t from the chroma, ac from j, then a
  // and b, the three responses, the cones and XYZ. A zero j would divide by zero, so it counts as
  // no chroma.
  const double alpha = (chroma == 0.0 || j == 0.0) ? 0.0 : chroma / std::sqrt(j / 100.0);
  const double t = std::pow(alpha / vc.chromaFactor, 1.0 / 0.9);
  const double hRad = toRadians(hue);
  const double eHue = 0.25 * (std::cos(hRad + 2.0) + 3.8);
  const double ac = vc.aw * std::pow(j / 100.0, 1.0 / vc.c / vc.z);
  const double p1 = eHue * (50000.0 / 13.0) * vc.nc * vc.ncb;
  const double p2 = ac / vc.nbb;
  const double hSin = std::sin(hRad), hCos = std::cos(hRad);
  const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hCos + 108.0 * t * hSin);
  const double a = gamma * hCos, b = gamma * hSin;
  const double adapted[3] = {(460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0,
                             (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0,
                             (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0};
  double f[3];
  for (int i = 0; i < 3; ++i) {
    // Solves 400 * af / (af + 27.13) for af. A response above 400 would make the quotient negative
    // and pow return NaN, so it is cut to 0.
    const double base = std::max(0.0, 27.13 * std::abs(adapted[i]) / (400.0 - std::abs(adapted[i])));
    const double cone = signum(adapted[i]) * (100.0 / vc.fl) * std::pow(base, 1.0 / 0.42);
    f[i] = cone / vc.rgbD[i];
  }
  const double x = 1.86206786 * f[0] - 1.01125463 * f[1] + 0.14918677 * f[2];
  const double y = 0.38752654 * f[0] + 0.62144744 * f[1] - 0.00897398 * f[2];
  const double z = -0.01584150 * f[0] - 0.03412294 * f[1] + 1.04996444 * f[2];
  return argbFromXyz(x, y, z);
}
}  // namespace

Argb Cam16::viewed() const { return argbOfJch(j, chroma, hue); }

double Cam16::distance(const Cam16& o) const {
  const double dJ = jstar - o.jstar, dA = astar - o.astar, dB = bstar - o.bstar;
  return 1.41 * std::pow(std::sqrt(dJ * dJ + dA * dA + dB * dB), 0.63);
}

namespace {

// For one hue and chroma, the lightness J whose (gamut-clipped) colour has the wanted
// tone and still shows that hue and chroma; none when no such J exists.
bool findByJ(double hue, double chroma, double tone, Argb& out) {
  double low = 0.0, high = 100.0;
  double bestDl = 1000.0, bestDe = 1000.0;
  bool found = false;
  // Bisection, which relies on the tone rising with J. The interval halves from 100 until it is at
  // most 0.01 wide, which takes 14 steps unless an exact match ends it sooner.
  while (std::abs(low - high) > 0.01) {
    const double mid = low + (high - low) / 2.0;
    const Argb clipped = argbOfJch(mid, chroma, hue);
    const double clippedTone = lstarFromArgb(clipped);
    const double dL = std::abs(tone - clippedTone);
    if (dL < 0.2) {
      const Cam16 cam = Cam16::fromArgb(clipped);
      // The reference takes J and chroma from the clipped colour and just the hue from the
      // request, so dE shows how far clipping and rounding have turned the hue.
      const double dE = cam.distance(Cam16::fromJch(cam.j, cam.chroma, hue));
      if (dE <= 1.0 && dE <= bestDe) {
        bestDl = dL;
        bestDe = dE;
        out = clipped;
        found = true;
      }
    }
    if (bestDl == 0.0 && bestDe == 0.0) break;
    if (clippedTone < tone)
      low = mid;
    else
      high = mid;
  }
  return found;
}

Argb solve(double hue, double chroma, double tone) {
  // Below chroma 1 the hue hardly shows, and the ends of the tone scale are black and white, so a
  // grey is returned without a search.
  if (chroma < 1.0 || tone <= 1e-4 || tone >= 100.0 - 1e-4) return argbFromLstar(tone);
  hue = sanitizeDegrees(hue);
  Argb answer = 0;
  if (findByJ(hue, chroma, tone, answer)) return answer;
  // The full chroma is out of gamut at this tone: search downwards for the largest
  // chroma that is not.
  bool found = false;
  // The full chroma has already failed, so the first trial is half of it. low follows the largest
  // chroma that worked and answer holds its colour; from 200 the gap falls to 0.39 after nine
  // halvings and the loop ends.
  double low = 0.0, high = chroma, mid = chroma / 2.0;
  while (std::abs(low - high) >= 0.4) {
    Argb candidate = 0;
    if (findByJ(hue, mid, tone, candidate)) {
      answer = candidate;
      found = true;
      low = mid;
    } else {
      high = mid;
    }
    mid = low + (high - low) / 2.0;
  }
  return found ? answer : argbFromLstar(tone);
}

}  // namespace

// Hue, chroma and tone are measured from the colour, not copied from the request, so after
// Hct::from a chroma cut back to the gamut reads as the smaller value.
Hct::Hct(Argb argb) : argb_(argb) {
  const Cam16 cam = Cam16::fromArgb(argb);
  hue_ = cam.hue;
  chroma_ = cam.chroma;
  tone_ = lstarFromArgb(argb);
}

Hct Hct::from(double hue, double chroma, double tone) { return Hct(solve(hue, chroma, tone)); }
// The model ignores alpha; setting it here makes toArgb return an opaque colour whatever alpha
// came in.
Hct Hct::fromArgb(Argb argb) { return Hct(argb | 0xFF000000u); }

// A new tone costs a full solve, so results are kept by tone. Entries cannot go stale, since hue
// and chroma change just by assigning a whole palette, cache included. This const method writes
// the cache, so threads sharing one palette need their own locking.
Argb TonalPalette::tone(int t) const {
  if (auto it = cache_.find(t); it != cache_.end()) return it->second;
  const Argb c = Hct::from(hue_, chroma_, t).toArgb();
  cache_.emplace(t, c);
  return c;
}

}  // namespace qor::kit

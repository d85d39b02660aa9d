/*
 * Ranks the hues of one chroma and tone by warmth and picks related colours from that ranking. The
 * constructor solves a table of colours by whole hue degree, then scans it for the coldest and
 * warmest; the const queries only read these results. Both the complement and the analogous
 * colours compare temperatures rescaled to that range. The functions after the class stand apart
 * from it: one pair lifts dark yellow-greens, the others compute contrast between tones.
 */
#include "kit/color/temperature.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <thread>

namespace qor::kit {

namespace {

using namespace colorspace;

struct Lab {
  double l, a, b;
};

Lab labFromArgb(Argb argb) {
  const double r = linearized(red(argb)), g = linearized(green(argb)), bl = linearized(blue(argb));
  // Dividing by 95.047, 100 and 108.883 puts white at 1 on each axis, so greys come out with a and
  // b near 0.
  const double x = (0.41233895 * r + 0.35762064 * g + 0.18051042 * bl) / 95.047;
  const double y = (0.2126 * r + 0.7152 * g + 0.0722 * bl) / 100.0;
  const double z = (0.01932141 * r + 0.11916382 * g + 0.95034478 * bl) / 108.883;
  const auto f = [](double t) {
    // The two branches meet at the threshold: kappa * e is 8, and (8 + 16) / 116 equals the cube
    // root of e, 6/29, so there is no jump between them.
    constexpr double e = 216.0 / 24389.0, kappa = 24389.0 / 27.0;
    return t > e ? std::cbrt(t) : (kappa * t + 16) / 116;
  };
  const double fx = f(x), fy = f(y), fz = f(z);
  return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

// With a >= b the arc runs through 0: from 230 to 50 it holds 300 and 20 but not 100. Equal bounds
// take in the whole circle.
bool isBetween(double angle, double a, double b) {
  return a < b ? (a <= angle && angle <= b) : (a <= angle || angle <= b);
}

int sanitizeInt(int degrees) { return ((degrees % 360) + 360) % 360; }

}  // namespace

// Warmth peaks at Lab hue 50 and is lowest opposite it, at 230. Chroma scales the swing, so a
// colour without chroma gets -0.5 whatever its hue.
double TemperatureCache::rawTemperature(const Hct& hct) {
  const Lab lab = labFromArgb(hct.toArgb());
  const double hue = sanitizeDegrees(std::atan2(lab.b, lab.a) * 180.0 / std::numbers::pi);
  const double chroma = std::hypot(lab.a, lab.b);
  return -0.5 + 0.02 * std::pow(chroma, 1.07) * std::cos(sanitizeDegrees(hue - 50.0) * std::numbers::pi / 180.0);
}

TemperatureCache::TemperatureCache(Hct input) : input_(input) {
  // 361 independent solves, the bulk of a scheme's cost: shared among a few threads.
  byHue_.assign(361, input);
  // The table has its full size before any thread starts, and each range writes only its own
  // slots, so no lock is needed.
  const auto solveRange = [this, &input](int from, int to) {
    for (int hue = from; hue < to; ++hue) byHue_[std::size_t(hue)] = Hct::from(hue, input.chroma(), input.tone());
  };
  // hardware_concurrency may return 0 when the count is unknown; the clamp then leaves this thread
  // to do all the work.
  const int workers = std::clamp(int(std::thread::hardware_concurrency()), 1, 4);
  // Rounded up so that no hue is left over: four workers get 91 each, and the last range is cut at
  // 361, leaving it 88.
  const int share = (361 + workers - 1) / workers;
  {
    // Leaving this block joins the helpers, which must happen before the scan below reads the
    // table.
    std::vector<std::jthread> helpers;
    for (int w = 1; w < workers; ++w) helpers.emplace_back(solveRange, w * share, std::min(361, (w + 1) * share));
    solveRange(0, std::min(361, share));
  }
  inputTemp_ = rawTemperature(input);
  // Starting from the input keeps its own temperature within the range, even if it lies beyond all
  // the rounded hues.
  coldestTemp_ = warmestTemp_ = inputTemp_;
  coldestHue_ = warmestHue_ = input.hue();
  for (const Hct& h : byHue_) {
    const double t = rawTemperature(h);
    if (t < coldestTemp_) coldestTemp_ = t, coldestHue_ = h.hue();
    if (t > warmestTemp_) warmestTemp_ = t, warmestHue_ = h.hue();
  }
}

double TemperatureCache::relativeTemperature(const Hct& hct) const {
  const double range = warmestTemp_ - coldestTemp_;
  if (range == 0.0) return 0.5;
  return (rawTemperature(hct) - coldestTemp_) / range;
}

Hct TemperatureCache::complement() const {
  const double range = warmestTemp_ - coldestTemp_;
  // The coldest and warmest hues cut the circle into two arcs, and the search covers the one
  // without the input. With coldest 230, warmest 50 and input 300, it walks from 50 to 230.
  const bool coldToWarm = isBetween(input_.hue(), coldestHue_, warmestHue_);
  const double startHue = coldToWarm ? warmestHue_ : coldestHue_;
  const double endHue = coldToWarm ? coldestHue_ : warmestHue_;
  // Mirrors the input's place in the range: an input at 0.3 looks for a colour near 0.7.
  const double wanted = 1.0 - (range == 0.0 ? 0.5 : (inputTemp_ - coldestTemp_) / range);
  double smallest = 1000.0;
  Hct answer = byHue_[std::size_t(std::lround(input_.hue())) % 361];
  for (int add = 0; add <= 360; ++add) {
    const double hue = sanitizeDegrees(startHue + add);
    if (!isBetween(hue, startHue, endHue)) continue;
    // A hue such as 359.7 rounds to 360, which is why the table has an entry for 360 as well as 0.
    const Hct& candidate = byHue_[std::size_t(std::lround(hue))];
    const double error = std::abs(wanted - relativeTemperature(candidate));
    if (error < smallest) {
      smallest = error;
      answer = candidate;
    }
  }
  return answer;
}

std::vector<Hct> TemperatureCache::analogous(int count, int divisions) const {
  const int startHue = int(std::lround(input_.hue())) % 360;
  const Hct& startHct = byHue_[std::size_t(startHue)];
  double lastTemp = relativeTemperature(startHct);
  std::vector<Hct> all{startHct};

  double totalDelta = 0.0;
  for (int i = 0; i < 360; ++i) {
    const double temp = relativeTemperature(byHue_[std::size_t(sanitizeInt(startHue + i))]);
    totalDelta += std::abs(temp - lastTemp);
    lastTemp = temp;
  }
  // Steps are equal in temperature change, not in degrees: a total change of 6 over 12 divisions
  // takes a new colour every 0.5, so hues where warmth hardly moves are passed quickly.
  const double step = totalDelta / divisions;
  double walked = 0.0;
  lastTemp = relativeTemperature(startHct);
  for (int add = 1; int(all.size()) < divisions; ++add) {
    const Hct& hct = byHue_[std::size_t(sanitizeInt(startHue + add))];
    const double temp = relativeTemperature(hct);
    walked += std::abs(temp - lastTemp);
    double wantedForIndex = double(all.size()) * step;
    bool satisfied = walked >= wantedForIndex;
    for (int indexAdd = 1; satisfied && int(all.size()) < divisions; ++indexAdd) {
      all.push_back(hct);
      wantedForIndex = double(all.size() + std::size_t(indexAdd)) * step;
      satisfied = walked >= wantedForIndex;
    }
    lastTemp = temp;
    // After a full turn the last hue fills the remaining places, which ends the walk even if
    // rounding kept the sum short.
    if (add >= 360) {
      while (int(all.size()) < divisions) all.push_back(hct);
      break;
    }
  }

  std::vector<Hct> answers{input_};
  const int up = (count - 1) / 2;
  const int n = int(all.size());
  // Walks backwards from the start, wrapping below 0. With 12 entries and count 5 the result is
  // entries 10 and 11, the input, then 1 and 2; an even count puts the extra colour after the
  // input.
  for (int i = 1; i <= up; ++i) answers.insert(answers.begin(), all[std::size_t(((-i % n) + n) % n)]);
  const int down = count - up - 1;
  for (int i = 1; i <= down; ++i) answers.push_back(all[std::size_t(i % n)]);
  return answers;
}

namespace dislike {
bool isDisliked(const Hct& hct) {
  // Limits apply to rounded values: hue 89.5 counts as 90, while chroma 16.4 counts as 16 and is
  // not disliked.
  const long hue = std::lround(hct.hue());
  return hue >= 90 && hue <= 111 && std::lround(hct.chroma()) > 16 && std::lround(hct.tone()) < 65;
}
Hct fixIfDisliked(const Hct& hct) { return isDisliked(hct) ? Hct::from(hct.hue(), hct.chroma(), 70.0) : hct; }
}  // namespace dislike

namespace contrast {

double ratioOfTones(double a, double b) {
  const double ya = yFromLstar(std::clamp(a, 0.0, 100.0)), yb = yFromLstar(std::clamp(b, 0.0, 100.0));
  const double hi = std::max(ya, yb), lo = std::min(ya, yb);
  return (hi + 5.0) / (lo + 5.0);
}

namespace {
// Solves the ratio formula for the lighter side: from tone 0 at 4.5, 4.5 * 5 - 5 gives a luminance
// of 17.5. The 0.4 moves the tone slightly past the exact solution. An unreachable ratio gives
// 100, so the caller has to measure what was achieved.
double lighter(double tone, double ratio) {
  const double darkY = yFromLstar(tone);
  const double lightY = ratio * (darkY + 5.0) - 5.0;
  if (lightY > 100.0) return 100.0;
  return std::min(100.0, lstarFromY(lightY) + 0.4);
}
double darker(double tone, double ratio) {
  const double lightY = yFromLstar(tone);
  const double darkY = (lightY + 5.0) / ratio - 5.0;
  if (darkY < 0.0) return 0.0;
  return std::max(0.0, lstarFromY(darkY) - 0.4);
}
}  // namespace

double foregroundTone(double background, double ratio) {
  const double light = lighter(background, ratio), dark = darker(background, ratio);
  const double lightRatio = ratioOfTones(light, background), darkRatio = ratioOfTones(dark, background);
  // Backgrounds below 60 prefer light text but give way when only dark reaches the ratio: at tone
  // 50 and ratio 4.5, white gets about 4.48, so dark is chosen. If both fall short by nearly the
  // same amount, light stays.
  if (std::lround(background) < 60) {
    const bool negligible = std::abs(lightRatio - darkRatio) < 0.1 && lightRatio < ratio && darkRatio < ratio;
    return lightRatio >= ratio || lightRatio >= darkRatio || negligible ? light : dark;
  }
  return darkRatio >= ratio || darkRatio >= lightRatio ? dark : light;
}

}  // namespace contrast

}  // namespace qor::kit

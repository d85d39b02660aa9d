#include "common/num_ext.h"

#include <atomic>
#include <cmath>

#include "base/enums.h"

namespace qor {

namespace {

std::atomic<double> gTextScale{1.0};

struct Divided {
  double value;
  int divisions;
};

// Divides by 1024 while the value is at least 1024, at most four times.
Divided divide(double bytes) {
  int n = 0;
  while (bytes >= 1024 && n < 4) {
    bytes /= 1024;
    ++n;
  }
  return {bytes, n};
}

QString unitName(int divisions) {
  const auto name = enumName(static_cast<TrafficUnit>(divisions));
  return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

}  // namespace

namespace NumExt {

TrafficShow shortTraffic(double bytes) {
  const auto d = divide(bytes);
  const double rounded = std::floor(d.value + 0.5);
  QString value = QString::number(rounded, 'f', 0);
  if (value == QStringLiteral("-0")) value = QStringLiteral("0");
  return {value, u' ' + unitName(d.divisions)};
}

TrafficShow traffic(double bytes) {
  const auto d = divide(bytes);
  QString value = QString::number(d.value, 'f', 1);
  while (value.endsWith(u'0')) value.chop(1);
  if (value.endsWith(u'.')) value.chop(1);
  if (value == QStringLiteral("-0")) value = QStringLiteral("0");
  return {value, unitName(d.divisions)};
}

double textScaleFactor() { return gTextScale.load(); }
void setTextScaleFactor(double factor) { gTextScale.store(factor); }

double ap(double x) { return x * ((textScaleFactor() - 1) * 0.5 + 1); }

double mAp(double x) { return x * std::min(1.0, (textScaleFactor() - 1) * 0.5 + 1); }

}  // namespace NumExt

double getWidgetHeight(double rows) {
  const double gap = NumExt::mAp(14);
  return std::max(0.0, rows * (NumExt::ap(80) + gap) - gap);
}

}  // namespace qor

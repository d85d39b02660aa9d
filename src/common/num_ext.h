#pragma once
// Byte counts and sizes as the views show them.

#include <QString>

namespace qor {

// A formatted amount: the number part and the unit part ("3" and " KB", or "1.5" and "KB").
struct TrafficShow {
  QString value;
  QString unit;

  // The value followed directly by the unit.
  QString show() const { return value + unit; }
  friend bool operator==(const TrafficShow&, const TrafficShow&) = default;
};

namespace NumExt {

// Whole number, rounded half up, unit with a leading space: 3072 -> "3", " KB".
TrafficShow shortTraffic(double bytes);
// One decimal without trailing zeros or point, unit without space: 1536 -> "1.5", "KB".
TrafficShow traffic(double bytes);

// A size scaled by half of the text scale's departure from 1 (1.4 -> +20 %).
double ap(double x);
// As ap, but never larger than the size itself.
double mAp(double x);

// The text scale factor the sizes follow; the theme layer sets it on each rebuild.
double textScaleFactor();
void setTextScaleFactor(double factor);

}  // namespace NumExt

// Height of n dashboard grid rows: n × (80.ap + 14.mAp) − 14.mAp, never below 0.
double getWidgetHeight(double rows);

}  // namespace qor

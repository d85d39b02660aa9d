#pragma once
// The hidden gesture on the about page's version badge: a long press arms it for
// 4 s; then six taps, each less than 1.3 s after the one before, complete it. A
// pause, the end of the 4 s or a completed gesture starts it over; taps while not
// armed do nothing. Timers run on the installed clock.

#include <cstdint>

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "base/clock.h"

namespace qor::views {

class DeveloperGesture : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool armed READ armed NOTIFY stateChanged)
  Q_PROPERTY(int taps READ taps NOTIFY stateChanged)

 public:
  static constexpr std::int64_t kArmMs = 4000;
  static constexpr std::int64_t kTapGapMs = 1300;
  static constexpr int kTaps = 6;

  explicit DeveloperGesture(QObject* parent = nullptr) : QObject(parent) {}
  ~DeveloperGesture() override { cancelTimers(); }

  bool armed() const { return armed_; }
  int taps() const { return count_; }

  Q_INVOKABLE void longPress();
  Q_INVOKABLE void tap();
  Q_INVOKABLE void resetAll();

 signals:
  void completed();
  void stateChanged();

 private:
  void cancelTimers();
  bool armed_ = false;
  int count_ = 0;
  TimerId armTimer_ = 0;
  TimerId tapTimer_ = 0;
};

}  // namespace qor::views

#pragma once
// Receives what a page opened from C++ closes with: the navigator calls `take` once,
// with the value or undefined; a sink destroyed first settles as closed without one.

#include <QObject>
#include <QVariant>

#include "base/async.h"

namespace qor::view {

class PageResultSink : public QObject {
  Q_OBJECT
 public:
  explicit PageResultSink(QObject* parent = nullptr) : QObject(parent) {}
  ~PageResultSink() override {
    if (!result_.isSettled()) result_.resolve(QVariant());
  }
  Q_INVOKABLE void take(const QVariant& value) {
    if (!result_.isSettled()) result_.resolve(value);
  }
  async::Shared<QVariant> result() const { return result_; }

 private:
  async::Shared<QVariant> result_;
};

}  // namespace qor::view

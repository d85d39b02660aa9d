#pragma once
// The open-file picker of the tests: hands out the files it was given, in order,
// one per choice (none left: the user cancelled), and counts the choices asked for.

#include <deque>

#include "view/file_picker.h"

namespace qor::test {

class RecordingFilePicker final : public view::FilePicker {
 public:
  void offer(view::PickedFile file) { offered_.push_back(std::move(file)); }
  int asked() const { return asked_; }

  QCoro::Task<std::optional<view::PickedFile>> pickFile() override {
    ++asked_;
    if (offered_.empty()) co_return std::nullopt;
    view::PickedFile next = offered_.front();
    offered_.pop_front();
    co_return next;
  }

 private:
  std::deque<view::PickedFile> offered_;
  int asked_ = 0;
};

// Installs the picker for the scope of a test.
class ScopedFilePicker {
 public:
  explicit ScopedFilePicker(view::FilePicker* picker) { view::setFilePicker(picker); }
  ~ScopedFilePicker() { view::setFilePicker(nullptr); }
};

}  // namespace qor::test

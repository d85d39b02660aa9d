#pragma once
// The file picker of the tests: hands out the files it was given, in order, one per
// choice (none left: the user cancelled), and counts the choices asked for. Asked
// where to save, it records the suggested name and answers the save path a test set
// (empty: the user cancelled).

#include <deque>

#include <QStringList>

#include "view/file_picker.h"

namespace qor::test {

class RecordingFilePicker final : public view::FilePicker {
 public:
  void offer(view::PickedFile file) { offered_.push_back(std::move(file)); }
  int asked() const { return asked_; }
  // What the last choice offered.
  const view::FileChoice& lastChoice() const { return lastChoice_; }
  // Where saving writes; empty: the save dialog is cancelled.
  void answerSave(QString path) { savePath_ = std::move(path); }
  const QStringList& suggestedNames() const { return suggested_; }

  QCoro::Task<std::optional<view::PickedFile>> pickFile(view::FileChoice choice = {}) override {
    ++asked_;
    lastChoice_ = std::move(choice);
    if (offered_.empty()) co_return std::nullopt;
    view::PickedFile next = offered_.front();
    offered_.pop_front();
    co_return next;
  }

  QCoro::Task<std::optional<QString>> pickSavePath(QString suggestedName) override {
    suggested_ << suggestedName;
    if (savePath_.isEmpty()) co_return std::nullopt;
    co_return savePath_;
  }

 private:
  std::deque<view::PickedFile> offered_;
  int asked_ = 0;
  view::FileChoice lastChoice_;
  QString savePath_;
  QStringList suggested_;
};

// Installs the picker for the scope of a test.
class ScopedFilePicker {
 public:
  explicit ScopedFilePicker(view::FilePicker* picker) { view::setFilePicker(picker); }
  ~ScopedFilePicker() { view::setFilePicker(nullptr); }
};

}  // namespace qor::test

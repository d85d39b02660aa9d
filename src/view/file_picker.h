#pragma once
// Letting the user choose one file to read: the desktop's open dialog in the
// application, a recording stand-in in tests. The composition root installs the
// one in use; with none installed every choice is "cancelled".

#include <functional>
#include <optional>

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

namespace qor::view {

struct PickedFile {
  QString name;
  QByteArray bytes;
};

class FilePicker {
 public:
  virtual ~FilePicker() = default;
  // One file with its bytes read, or none when the user cancelled.
  virtual QCoro::Task<std::optional<PickedFile>> pickFile() = 0;
};

// The picker in use, or none.
FilePicker* filePicker();
// Installs a picker (none: back to nothing); the caller keeps it alive.
void setFilePicker(FilePicker* picker);

// The picker behind a function that gives the chosen path (the platform dialog).
// Reads the file itself; an unreadable file counts as no choice.
class PathFilePicker final : public FilePicker {
 public:
  using AskPath = std::function<QCoro::Task<std::optional<QString>>()>;
  explicit PathFilePicker(AskPath ask) : ask_(std::move(ask)) {}
  QCoro::Task<std::optional<PickedFile>> pickFile() override;

 private:
  AskPath ask_;
};

}  // namespace qor::view

#pragma once
// Letting the user choose one file to read, or where to save one: the desktop's
// open and save dialogs in the application, a recording stand-in in tests. The
// composition root installs the one in use; with none installed every choice is
// "cancelled".

#include <functional>
#include <optional>

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

namespace qor::view {

// What one choice may be: the extensions offered (lower case, no dot; none: any
// file) and the most bytes read (0: no cap). A file over the cap is never read.
struct FileChoice {
  QStringList extensions;
  qint64 maxBytes = 0;
};

struct PickedFile {
  QString name;
  QByteArray bytes;
  // The file was over the choice's cap: `bytes` is empty and nothing of it was read.
  bool tooLarge = false;
};

class FilePicker {
 public:
  virtual ~FilePicker() = default;
  // One file with its bytes read, or none when the user cancelled (or chose a file
  // of a type the choice does not offer).
  virtual QCoro::Task<std::optional<PickedFile>> pickFile(FileChoice choice = {}) = 0;
  // The path the user chose to save a file offered as `suggestedName`, or none
  // when the user cancelled.
  virtual QCoro::Task<std::optional<QString>> pickSavePath(QString suggestedName) = 0;
};

// The picker in use, or none.
FilePicker* filePicker();
// Installs a picker (none: back to nothing); the caller keeps it alive.
void setFilePicker(FilePicker* picker);

// Asks the picker in use where to save `bytes` (offered as `suggestedName`) and
// writes them there whole or not at all. The path written, or none when the user
// cancelled or no picker is installed; throws std::runtime_error when the write
// fails.
QCoro::Task<std::optional<QString>> saveFile(QString suggestedName, QByteArray bytes);

// The picker behind functions that give the chosen path (the platform dialogs,
// given the extensions to offer). Reads the file itself, at most the choice's cap;
// an unreadable file counts as no choice. A missing function answers "cancelled".
class PathFilePicker final : public FilePicker {
 public:
  using AskPath = std::function<QCoro::Task<std::optional<QString>>(QStringList extensions)>;
  using AskSavePath = std::function<QCoro::Task<std::optional<QString>>(QString suggestedName)>;
  explicit PathFilePicker(AskPath ask, AskSavePath askSave = {}) : ask_(std::move(ask)), askSave_(std::move(askSave)) {}
  QCoro::Task<std::optional<PickedFile>> pickFile(FileChoice choice = {}) override;
  QCoro::Task<std::optional<QString>> pickSavePath(QString suggestedName) override;

 private:
  AskPath ask_;
  AskSavePath askSave_;
};

}  // namespace qor::view

#include "view/file_picker.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>

#include "common/print.h"

namespace qor::view {

namespace {
FilePicker* g_picker = nullptr;
}  // namespace

FilePicker* filePicker() { return g_picker; }
void setFilePicker(FilePicker* picker) { g_picker = picker; }

QCoro::Task<std::optional<PickedFile>> PathFilePicker::pickFile(FileChoice choice) {
  if (!ask_) co_return std::nullopt;
  // Named: GCC 12 destroys temporaries of a co_await expression twice.
  auto asked = ask_(choice.extensions);
  const std::optional<QString> path = co_await std::move(asked);
  if (!path || path->isEmpty()) co_return std::nullopt;
  const QFileInfo info(*path);
  // The dialog lets a name be typed: a type it did not offer is no choice.
  if (!choice.extensions.isEmpty() && !choice.extensions.contains(info.suffix().toLower())) {
    CommonPrint::log(QStringLiteral("chosen file is not of an offered type"), LogLevel::warning);
    co_return std::nullopt;
  }
  if (choice.maxBytes > 0 && info.size() > choice.maxBytes) co_return PickedFile{info.fileName(), {}, true};
  QFile file(*path);
  if (!file.open(QIODevice::ReadOnly)) {
    CommonPrint::log(QStringLiteral("chosen file cannot be read"), LogLevel::warning);
    co_return std::nullopt;
  }
  if (choice.maxBytes <= 0) co_return PickedFile{info.fileName(), file.readAll()};
  // The size told before opening can be stale (a growing file, a device): never more
  // than the cap and one byte is read.
  QByteArray bytes = file.read(choice.maxBytes + 1);
  if (bytes.size() > choice.maxBytes) co_return PickedFile{info.fileName(), {}, true};
  co_return PickedFile{info.fileName(), std::move(bytes)};
}

QCoro::Task<std::optional<QString>> PathFilePicker::pickSavePath(QString suggestedName) {
  if (!askSave_) co_return std::nullopt;
  co_return co_await askSave_(std::move(suggestedName));
}

QCoro::Task<std::optional<QString>> saveFile(QString suggestedName, QByteArray bytes) {
  FilePicker* picker = filePicker();
  if (!picker) co_return std::nullopt;
  std::optional<QString> path = co_await picker->pickSavePath(std::move(suggestedName));
  if (!path || path->isEmpty()) co_return std::nullopt;
  // A half-written file never replaces what was there.
  QSaveFile file(*path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    throw std::runtime_error(file.errorString().toStdString());
  }
  if (!file.commit()) throw std::runtime_error(file.errorString().toStdString());
  co_return path;
}

}  // namespace qor::view

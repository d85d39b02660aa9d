#include "view/file_picker.h"

#include <QFile>
#include <QFileInfo>

#include "common/print.h"

namespace qor::view {

namespace {
FilePicker* g_picker = nullptr;
}  // namespace

FilePicker* filePicker() { return g_picker; }
void setFilePicker(FilePicker* picker) { g_picker = picker; }

QCoro::Task<std::optional<PickedFile>> PathFilePicker::pickFile() {
  if (!ask_) co_return std::nullopt;
  const std::optional<QString> path = co_await ask_();
  if (!path || path->isEmpty()) co_return std::nullopt;
  QFile file(*path);
  if (!file.open(QIODevice::ReadOnly)) {
    CommonPrint::log(QStringLiteral("chosen file cannot be read"), LogLevel::warning);
    co_return std::nullopt;
  }
  PickedFile picked{QFileInfo(*path).fileName(), file.readAll()};
  co_return picked;
}

}  // namespace qor::view

#include "models/script_file.h"

#include <QDateTime>
#include <QFile>

#include "base/clock.h"
#include "common/app_path.h"
#include "common/file_ext.h"

namespace qor::ScriptExt {

QCoro::Task<QString> path(Script script) { co_return co_await AppPath::getScriptPath(QString::number(script.id)); }

QCoro::Task<std::optional<QString>> content(Script script) {
  const QString file = co_await path(script);
  QFile f(file);
  if (!f.exists()) co_return std::nullopt;
  if (!f.open(QIODevice::ReadOnly)) throw FileError(("cannot read " + file + ": " + f.errorString()).toStdString());
  co_return QString::fromUtf8(f.readAll());
}

QCoro::Task<Script> save(Script script, QString content) {
  FileExt::safeWriteAsString(co_await path(script), content);
  script.lastUpdateTime = QDateTime::fromMSecsSinceEpoch(clock().nowMillis());
  co_return script;
}

}  // namespace qor::ScriptExt

// The preference file as found on disk: anything that is not a JSON object of
// texts, bools and integers is refused, never half-read.

#include <unistd.h>

#include <QFile>

#include "fuzz_support.h"
#include "storage/preferences.h"

using namespace qor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const QString path = QStringLiteral("/tmp/qor-fuzz-prefs-%1.json").arg(::getpid());
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(fuzz::bytes(data, size));
  }
  if (const auto file = PreferenceFile::open(path)) {
    for (const QString& key : file->keys()) {
      (void)file->getString(key);
      (void)file->getBool(key);
      (void)file->getInt(key);
    }
  }
  return 0;
}

#pragma once
// Resident memory of this process in MB, read after the window's garbage collection,
// the deferred deletions and a trim of the C heap, so that it counts what is still
// held rather than what the allocator keeps for later.

#include <malloc.h>
#include <unistd.h>

#include <QFile>

#include "support/page_walk.h"
#include "support/window_fixture.h"

namespace qor::test {

inline double residentMb(WindowFixture& app) {
  letGo(app);
  malloc_trim(0);
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

}  // namespace qor::test

#include "base/app_lifetime.h"

#include <QCoreApplication>
#include <QPointer>
#include <mutex>
#include <vector>

namespace qor {

namespace {

struct Bound {
  std::mutex mutex;
  std::vector<QPointer<QObject>> objects;
  // The application's post routines are taken (and forgotten) as it goes; the next
  // application object needs the routine added again.
  bool routineAdded = false;
};

Bound& bound() {
  // Never destroyed: the routine may run from the last application's destructor
  // during the static destructors of the process.
  static Bound* b = new Bound;
  return *b;
}

void deleteBound() {
  std::vector<QPointer<QObject>> objects;
  {
    std::lock_guard lock(bound().mutex);
    objects.swap(bound().objects);
    bound().routineAdded = false;
  }
  // Last bound first, as members go.
  for (auto it = objects.rbegin(); it != objects.rend(); ++it) delete it->data();
}

}  // namespace

void deleteWithApplication(QObject* object) {
  if (!object) return;
  std::lock_guard lock(bound().mutex);
  auto& objects = bound().objects;
  std::erase_if(objects, [](const QPointer<QObject>& o) { return o.isNull(); });
  objects.emplace_back(object);
  if (!bound().routineAdded) {
    bound().routineAdded = true;
    qAddPostRoutine(deleteBound);
  }
}

}  // namespace qor

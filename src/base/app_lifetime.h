#pragma once
// Objects held by process-wide services outlive the application object unless
// told otherwise, and some must not: a network access manager runs a thread of
// its own that delivers events through the application object, so destroying it
// after that object is gone (from a static destructor) races the thread against
// a null application and can crash the process on its way out.

#include <QObject>

namespace qor {

// Deletes `object` as the application object begins to go (before it stops
// delivering events), unless it was deleted before. Objects bound while no
// application object exists go with the next one. The object lives on the
// application's thread.
void deleteWithApplication(QObject* object);

}  // namespace qor

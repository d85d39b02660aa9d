#pragma once
// One stored override script as a cell: read from the database by its id, re-read
// after every write to the scripts, and gone once nobody watches it.

#include <optional>

#include <QCoro/QCoroTask>

#include "models/runtime.h"
#include "state/container.h"

namespace qor::state {

// The stored script of the id; none for no id or no such row. Without a database
// (see databaseProvider) the value is a failure.
extern const AsyncFamilyDef<std::optional<qint64>, std::optional<Script>> scriptProvider;

// The script of the id once its cell holds a fresh value; throws the cell's failure.
QCoro::Task<std::optional<Script>> storedScript(Container& c, std::optional<qint64> id);

}  // namespace qor::state

#pragma once
// The file of an override script: its text lives beside the database, one file per
// script named by its id.

#include <optional>

#include <QCoro/QCoroTask>
#include <QString>

#include "models/runtime.h"

namespace qor::ScriptExt {

// The path of the script's file; creates nothing.
QCoro::Task<QString> path(Script script);
// The file's whole text, or none when it does not exist. File-system failures are thrown.
QCoro::Task<std::optional<QString>> content(Script script);
// Writes the whole text (creating the file and its folder when missing) and gives a
// copy of the script stamped with the current local time.
QCoro::Task<Script> save(Script script, QString content);

}  // namespace qor::ScriptExt

#pragma once
// Override scripts (table scripts); the script texts live in files of their own.

#include <optional>
#include <vector>

#include <QDateTime>

#include "models/runtime.h"
#include "storage/database.h"
#include "storage/database_columns.h"

namespace qor {

struct RawScript {
  QOR_RECORD(RawScript)
  qint64 id = 0;
  QString label;
  QDateTime lastUpdateTime;

  static constexpr std::string_view kTable = "scripts";
  static constexpr std::string_view kKey = "id";
  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(id, "id"), QOR_FIELD(label, "label"), QOR_FIELD(lastUpdateTime, "lastUpdateTime")};
  }
  static constexpr auto columns() {
    return std::tuple{QOR_COLUMN(id, "id"), QOR_COLUMN(label, "label"), QOR_COLUMN(lastUpdateTime, "last_update_time")};
  }

  Script toScript() const;
  static RawScript of(const Script& script);
};

class ScriptsDao {
 public:
  explicit ScriptsDao(Database& db) : db_(db) {}

  Query<std::optional<Script>> get(qint64 id);
  Query<std::vector<Script>> all();
  QCoro::Task<qint64> put(Script script);
  QCoro::Task<int> remove(qint64 id);
  // Adds to the batch: upsert each script, then delete the rows not among them.
  void setAllWithBatch(Batch& batch, const std::vector<Script>& scripts);

 private:
  Database& db_;
};

}  // namespace qor

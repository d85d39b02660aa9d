#pragma once
// Icon URLs with their last access (table icon_records). The table is part of the
// schema; nothing reads or writes it yet.

#include "storage/database_columns.h"

namespace qor {

struct IconRecord {
  QOR_RECORD(IconRecord)
  QString url;
  qint64 lastAccessed = 0;

  static constexpr std::string_view kTable = "icon_records";
  static constexpr std::string_view kKey = "url";
  static constexpr auto fields() { return std::tuple{QOR_FIELD(url, "url"), QOR_FIELD(lastAccessed, "lastAccessed")}; }
  static constexpr auto columns() {
    return std::tuple{QOR_COLUMN(url, "url"), QOR_COLUMN(lastAccessed, "last_accessed")};
  }
};

}  // namespace qor

#pragma once
// The thin layer over the SQLite C API that the database's worker thread uses:
// values, result rows and one connection. Every statement binds its values; no
// outside text is ever spliced into SQL.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <variant>
#include <vector>

#include <QString>

struct sqlite3;

namespace qor::sql {

// NULL, an integer, a real or a text.
using Value = std::variant<std::monostate, std::int64_t, double, QString>;
using Values = std::vector<Value>;

inline bool isNull(const Value& v) { return std::holds_alternative<std::monostate>(v); }

class SqlError : public std::runtime_error {
 public:
  explicit SqlError(const std::string& message, int code = 0) : std::runtime_error(message), code_(code) {}
  // SQLite's primary result code, 0 when the failure is not SQLite's own.
  int code() const { return code_; }
  // The file is not a database or its contents are damaged.
  bool isDamagedFile() const;

 private:
  int code_ = 0;
};

// One result row; values are found by the column name the statement gave them.
class Row {
 public:
  Row(std::shared_ptr<const std::vector<QString>> names, Values values)
      : names_(std::move(names)), values_(std::move(values)) {}
  const Value& at(const QString& name) const;
  const Value& at(std::size_t index) const { return values_.at(index); }
  bool has(const QString& name) const;
  std::size_t size() const { return values_.size(); }
  const std::vector<QString>& names() const { return *names_; }

 private:
  std::shared_ptr<const std::vector<QString>> names_;
  Values values_;
};

using Rows = std::vector<Row>;

// One SQLite connection. Not thread-safe: only the worker thread that opened it uses it.
class Connection {
 public:
  Connection() = default;
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Opens (creating when missing) the file at path.
  void open(const QString& path);
  void close();
  bool isOpen() const { return db_ != nullptr; }

  // Runs one statement with its values bound in order and returns its rows.
  Rows query(const QString& sql, const Values& params = {});
  // Runs one statement and returns the number of rows it changed.
  int execute(const QString& sql, const Values& params = {});

  // Runs fn inside a savepoint: everything it wrote is undone when it throws.
  // Nests, so a batch inside the opening's transaction stays part of it.
  template <class Fn>
  auto transaction(Fn&& fn) -> decltype(fn()) {
    begin();
    try {
      if constexpr (std::is_void_v<decltype(fn())>) {
        fn();
        commit();
      } else {
        auto result = fn();
        commit();
        return result;
      }
    } catch (...) {
      rollback();
      throw;
    }
  }

  std::int64_t userVersion();
  void setUserVersion(std::int64_t version);
  // Sets one of SQLite's run-time limits of this connection (SQLITE_LIMIT_...);
  // gives the value before.
  int setLimit(int limit, int value);

 private:
  void begin();
  void commit();
  void rollback();
  [[noreturn]] void fail(const QString& what);
  sqlite3* db_ = nullptr;
  int depth_ = 0;
};

}  // namespace qor::sql

#include "storage/database_sql.h"

#include <sqlite3.h>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace qor::sql {

namespace {

// The database holds the subscription links: it is made readable by its owner
// alone before SQLite first opens it (SQLite gives its journal files the same
// mode), and a file left open by an earlier version is closed.
void restrictToOwner(const QString& path) {
#if defined(Q_OS_UNIX)
  const QByteArray p = path.toLocal8Bit();
  struct stat st {};
  if (::stat(p.constData(), &st) != 0) {
    // O_EXCL leaves alone a file that appeared since the stat. The new file is empty, which SQLite
    // accepts as a fresh database.
    const int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0) ::close(fd);
    return;
  }
  // Mode 0644 has group and other bits set and becomes 0600; 0600 is left untouched.
  if (S_ISREG(st.st_mode) && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0) ::chmod(p.constData(), S_IRUSR | S_IWUSR);
#else
  (void)path;
#endif
}

}  // namespace

const Value& Row::at(const QString& name) const {
  for (std::size_t i = 0; i < names_->size(); ++i)
    if ((*names_)[i] == name) return values_[i];
  throw SqlError("no column named " + name.toStdString() + " in the result");
}

bool Row::has(const QString& name) const {
  for (const auto& n : *names_)
    if (n == name) return true;
  return false;
}

// Relies on open() and fail() keeping just the low byte of the result code: an extended code such
// as 267 becomes 11, SQLITE_CORRUPT.
bool SqlError::isDamagedFile() const { return code_ == SQLITE_NOTADB || code_ == SQLITE_CORRUPT; }

Connection::~Connection() { close(); }

void Connection::open(const QString& path) {
  close();
  sqlite3* db = nullptr;
  const QByteArray file = path.toUtf8();
  restrictToOwner(path);
  const int rc = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite can hand back a handle even when opening fails. The message is copied first because
    // closing that handle frees it.
    const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    throw SqlError("cannot open database " + path.toStdString() + ": " + message, rc & 0xff);
  }
  db_ = db;
  depth_ = 0;
}

void Connection::close() {
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
  depth_ = 0;
}

void Connection::fail(const QString& what) {
  throw SqlError(what.toStdString() + ": " + (db_ ? sqlite3_errmsg(db_) : "database not open"),
                 db_ ? sqlite3_errcode(db_) & 0xff : 0);
}

namespace {

struct Statement {
  sqlite3_stmt* stmt = nullptr;
  // Finalizing null does nothing, so a failed prepare or blank text needs no special case.
  ~Statement() { sqlite3_finalize(stmt); }
};

}  // namespace

Rows Connection::query(const QString& sql, const Values& params) {
  if (!db_) throw SqlError("database not open");
  Statement st;
  const QByteArray text = sql.toUtf8();
  if (sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &st.stmt, nullptr) != SQLITE_OK) fail(sql);
  if (!st.stmt) return {};  // blank statement
  // Checked up front because SQLite would silently treat an unbound parameter as NULL.
  if (sqlite3_bind_parameter_count(st.stmt) != int(params.size()))
    throw SqlError("statement expects " + std::to_string(sqlite3_bind_parameter_count(st.stmt)) + " values, " +
                   std::to_string(params.size()) + " given: " + sql.toStdString());
  for (std::size_t i = 0; i < params.size(); ++i) {
    const int index = int(i) + 1;
    int rc = SQLITE_OK;
    const Value& v = params[i];
    if (std::holds_alternative<std::monostate>(v)) {
      rc = sqlite3_bind_null(st.stmt, index);
    } else if (const auto* n = std::get_if<std::int64_t>(&v)) {
      rc = sqlite3_bind_int64(st.stmt, index, *n);
    } else if (const auto* d = std::get_if<double>(&v)) {
      rc = sqlite3_bind_double(st.stmt, index, *d);
    } else {
      const QByteArray utf8 = std::get<QString>(v).toUtf8();
      // SQLITE_TRANSIENT makes SQLite copy the bytes; utf8 is gone before the statement is
      // stepped.
      rc = sqlite3_bind_text(st.stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK) fail(sql);
  }
  const int columns = sqlite3_column_count(st.stmt);
  auto names = std::make_shared<std::vector<QString>>();
  for (int c = 0; c < columns; ++c) names->push_back(QString::fromUtf8(sqlite3_column_name(st.stmt, c)));
  Rows rows;
  for (;;) {
    const int rc = sqlite3_step(st.stmt);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) fail(sql);
    Values values;
    values.reserve(std::size_t(columns));
    for (int c = 0; c < columns; ++c) {
      // Chosen by what each cell holds, not by the column's declared type, so one column may yield
      // different alternatives.
      switch (sqlite3_column_type(st.stmt, c)) {
        case SQLITE_NULL:
          values.emplace_back(std::monostate{});
          break;
        case SQLITE_INTEGER:
          values.emplace_back(std::int64_t(sqlite3_column_int64(st.stmt, c)));
          break;
        case SQLITE_FLOAT:
          values.emplace_back(sqlite3_column_double(st.stmt, c));
          break;
        default: {
          // The text is fetched before its length, since fetching may convert the cell and change
          // the byte count.
          const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st.stmt, c));
          values.emplace_back(QString::fromUtf8(p, sqlite3_column_bytes(st.stmt, c)));
        }
      }
    }
    rows.emplace_back(names, std::move(values));
  }
  return rows;
}

int Connection::setLimit(int limit, int value) { return sqlite3_limit(db_, limit, value); }

// The count is meaningful after INSERT, UPDATE or DELETE; other statements leave the previous
// count standing.
int Connection::execute(const QString& sql, const Values& params) {
  query(sql, params);
  return sqlite3_changes(db_);
}

void Connection::begin() {
  execute(QStringLiteral("SAVEPOINT qor_%1").arg(depth_));
  // Raised only after success, so a failed SAVEPOINT leaves the depth unchanged.
  ++depth_;
}

void Connection::commit() {
  // Lowered first to recover the name begin() used: at depth 2 the innermost savepoint is qor_1.
  // Releasing qor_0 commits; releasing an inner one merges it into the outer.
  --depth_;
  execute(QStringLiteral("RELEASE qor_%1").arg(depth_));
}

void Connection::rollback() {
  --depth_;
  // Undo to the savepoint, then drop it; the error that brought us here is the one reported.
  try {
    // ROLLBACK TO keeps the savepoint open, hence the RELEASE. After some errors, such as a full
    // disk, SQLite may already have undone the whole transaction, and these statements then fail
    // harmlessly.
    execute(QStringLiteral("ROLLBACK TO qor_%1").arg(depth_));
    execute(QStringLiteral("RELEASE qor_%1").arg(depth_));
  } catch (const SqlError&) {
  }
}

// A newly created file reports 0.
std::int64_t Connection::userVersion() {
  const Rows rows = query(QStringLiteral("PRAGMA user_version"));
  return rows.empty() ? 0 : std::get<std::int64_t>(rows.front().at(0));
}

void Connection::setUserVersion(std::int64_t version) {
  // A pragma takes no bound value; the version is a number we produce ourselves.
  execute(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

}  // namespace qor::sql

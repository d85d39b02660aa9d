#pragma once
// A database in a temporary folder, with the clean-up flag kept in memory, and a
// second raw connection to the same file for building fixtures and looking inside.

#include <memory>

#include <QTemporaryDir>

#include "models/profile.h"
#include "storage/database.h"
#include "support/async_test.h"

namespace qor::test {

// The message of the task's failure, or empty when it succeeded. (Waiting on a
// task that throws would never end the waiting loop.)
template <class T>
std::string failureOf(QCoro::Task<T> task) {
  return runTask([](QCoro::Task<T> t) -> QCoro::Task<std::string> {
    try {
      co_await t;
    } catch (const std::exception& e) {
      co_return std::string(e.what()).empty() ? std::string("failed") : std::string(e.what());
    }
    co_return std::string();
  }(std::move(task)));
}

// A rule link as the tables store it.
inline ProfileRuleLink link(std::optional<qint64> profile, qint64 ruleId, std::optional<RuleScene> scene,
                            std::optional<QString> order = std::nullopt) {
  return ProfileRuleLink{profile, ruleId, scene, std::move(order)};
}

struct DbEnv {
  QTemporaryDir dir;
  bool sanitized = false;
  int marks = 0;
  std::unique_ptr<Database> db;

  QString path() const { return dir.filePath(QStringLiteral("database.sqlite")); }

  Database& open() {
    const QString p = path();
    db = std::make_unique<Database>(DatabaseOptions{[p]() -> QCoro::Task<QString> { co_return p; },
                                                    [this]() -> QCoro::Task<bool> { co_return sanitized; },
                                                    [this]() -> QCoro::Task<void> {
                                                      sanitized = true;
                                                      ++marks;
                                                      co_return;
                                                    }});
    return *db;
  }

  // Runs statements on a connection of its own (fixtures built by SQL).
  void exec(std::initializer_list<const char*> statements) {
    sql::Connection c;
    c.open(path());
    for (const char* s : statements) c.execute(QString::fromUtf8(s));
  }
  sql::Rows rows(const QString& text, const sql::Values& params = {}) {
    sql::Connection c;
    c.open(path());
    return c.query(text, params);
  }
  std::int64_t version() {
    sql::Connection c;
    c.open(path());
    return c.userVersion();
  }
  // The first column of every row, as texts (NULL as "NULL").
  QStringList column(const QString& text, const sql::Values& params = {}) {
    QStringList out;
    for (const auto& r : rows(text, params)) {
      const auto& v = r.at(0);
      if (sql::isNull(v))
        out << QStringLiteral("NULL");
      else if (const auto* s = std::get_if<QString>(&v))
        out << *s;
      else if (const auto* n = std::get_if<std::int64_t>(&v))
        out << QString::number(*n);
      else
        out << QString::number(std::get<double>(v));
    }
    return out;
  }
};

}  // namespace qor::test

#pragma once
// The application database: one SQLite file (database.sqlite in the application
// home) of profiles, scripts, rules, rule links, proxy groups and icon records.
//
// One background worker owns the connection. The file opens on the first
// statement: create (new file), upgrade (older schema) and the once-per-store
// clean-up of legacy rule rows run there, inside one transaction, before any
// other statement is answered. An opening that fails is latched: every later
// statement of the process fails with the same error, and no version is written.
//
// Writes made through the tables and access objects announce the tables they
// wrote (tablesChanged); watched queries re-read when a table they read changed.
// The database lives on one thread (the one that made it); results and change
// notices are delivered there.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QCoro/QCoroTask>

#include "base/async.h"
#include "storage/database_sql.h"
#include "storage/database_worker.h"

namespace qor {

class ProfilesDao;
class ScriptsDao;
class RulesDao;
class ProxyGroupsDao;
struct Profile;
struct Script;
struct Rule;
struct ProfileRuleLink;
struct ProxyGroup;

struct DatabaseOptions {
  // Where the file lies (the application home's database.sqlite).
  std::function<QCoro::Task<QString>()> path;
  // The preference db_legacy_rule_sanitized_v4: read before the opening, set after
  // a clean-up succeeded. A failing read fails the opening.
  std::function<QCoro::Task<bool>()> legacyRulesSanitized;
  std::function<QCoro::Task<void>()> markLegacyRulesSanitized;
};

// Statements that run together as one transaction, with the tables they write.
class Batch {
 public:
  struct Statement {
    QString sql;
    sql::Values params;
  };
  void add(const QString& table, QString sql, sql::Values params = {});
  const std::vector<Statement>& statements() const { return statements_; }
  const QStringList& tables() const { return tables_; }
  bool isEmpty() const { return statements_.empty(); }

 private:
  std::vector<Statement> statements_;
  QStringList tables_;
};

// Stored texts that could not be read back (a secret written under another
// installation's key, a damaged cell), by row id. A rewrite of such a row writes
// the kept text again, so the stored cell stays as it was. Read on the worker,
// written from the caller's thread.
class UnreadableCells {
 public:
  void keep(qint64 rowId, const QString& stored);
  std::optional<QString> kept(qint64 rowId) const;
  void forget(qint64 rowId);

 private:
  mutable std::mutex mutex_;
  std::map<qint64, QString> cells_;
};

class Database : public QObject {
  Q_OBJECT
 public:
  static constexpr std::int64_t kSchemaVersion = 3;

  explicit Database(DatabaseOptions options, QObject* parent = nullptr);
  ~Database() override;

  // The process-wide database, made on first use with the options installed by
  // start-up (setDefaultOptions).
  static Database& instance();
  static void setDefaultOptions(DatabaseOptions options);

  // Tables then indexes, in the order a new file creates them.
  static QStringList allSchemaEntities();

  ProfilesDao& profilesDao();
  ScriptsDao& scriptsDao();
  RulesDao& rulesDao();
  ProxyGroupsDao& proxyGroupsDao();

  // The profile links (subscription URLs) that could not be decrypted.
  UnreadableCells& unreadableProfileLinks() { return unreadableProfileLinks_; }

  // Runs fn(connection) on the worker after the opening and gives its result.
  // `written` names the tables it writes; their watchers hear of it afterwards.
  // fn must own everything it captures: it runs on another thread.
  template <class Fn>
  auto run(Fn fn, QStringList written = {}) -> QCoro::Task<std::invoke_result_t<Fn&, sql::Connection&>>;

  // Runs the statements in one transaction; nothing of it remains when one fails.
  QCoro::Task<void> runBatch(Batch batch);
  // A raw read.
  QCoro::Task<sql::Rows> select(QString sqlText, sql::Values params = {});

  // The bulk write of converted older-layout records (one transaction).
  QCoro::Task<void> restore(std::vector<Profile> profiles, std::vector<Script> scripts, std::vector<Rule> rules,
                            std::vector<ProfileRuleLink> links, std::vector<ProxyGroup> proxyGroups);

  // Closes the connection; every later statement fails.
  QCoro::Task<void> close();

  // Where a file that was not a readable database was kept when the opening set it
  // aside and started a new one; none when the file opened as it was.
  std::optional<QString> damagedFileKeptAt() const { return damagedFileKeptAt_; }

 Q_SIGNALS:
  // After each committed write through the tables or access objects.
  void tablesChanged(const QStringList& tables);

 private:
  QCoro::Task<void> opened();
  QCoro::Task<void> openNow();
  void deliver(std::function<void()> fn);
  void post(DatabaseWorker::Job job) { worker_->post(std::move(job)); }

  DatabaseOptions options_;
  std::unique_ptr<DatabaseWorker> worker_;
  std::optional<async::Shared<void>> open_;
  std::optional<QString> damagedFileKeptAt_;
  bool closed_ = false;
  std::unique_ptr<ProfilesDao> profilesDao_;
  std::unique_ptr<ScriptsDao> scriptsDao_;
  std::unique_ptr<RulesDao> rulesDao_;
  std::unique_ptr<ProxyGroupsDao> proxyGroupsDao_;
  UnreadableCells unreadableProfileLinks_;
};

// The opening's steps, on the worker's connection (also reachable by tests that
// build older files by SQL).
namespace schema {
void createAll(sql::Connection& c);
void upgrade(sql::Connection& c, std::int64_t fromVersion);
void sanitizeLegacyRuleData(sql::Connection& c);
void migrateRules(sql::Connection& c);
bool tableExists(sql::Connection& c, const QString& table);
bool columnExists(sql::Connection& c, const QString& table, const QString& column);
// Opens a connected file to schema 3: user_version, create/upgrade, clean-up when asked.
void open(sql::Connection& c, bool sanitize);
}  // namespace schema

// A query that can be read once or watched: a watcher gets the result at once and
// again after every write to a table the query reads.
class QueryWatch : public QObject {
  Q_OBJECT
 public:
  QueryWatch(Database& db, QStringList tables, std::function<void()> reload);
  // Counts the reads started, for tests of re-reading.
  int reloads() const { return reloads_; }

 private:
  void onChanged(const QStringList& tables);
  QStringList tables_;
  std::function<void()> reload_;
  int reloads_ = 0;
};

template <class T>
class Query {
 public:
  using Loader = std::function<QCoro::Task<T>()>;
  Query(Database& db, QStringList tables, Loader load) : db_(&db), tables_(std::move(tables)), load_(std::move(load)) {}

  QCoro::Task<T> get() const { return load_(); }
  const QStringList& tables() const { return tables_; }

  // Delivers the result now and after every relevant write, until the handle goes.
  // A result that arrives after a newer one has been delivered is dropped.
  std::unique_ptr<QueryWatch> watch(std::function<void(const T&)> onValue,
                                    std::function<void(std::exception_ptr)> onError = {}) const {
    auto state = std::make_shared<WatchState>();
    state->onValue = std::move(onValue);
    state->onError = std::move(onError);
    auto load = load_;
    auto handle = std::make_unique<QueryWatch>(*db_, tables_, [state, load] {
      const int generation = ++state->started;
      async::spawn([state, load, generation]() -> QCoro::Task<> {
        try {
          T value = co_await load();
          if (state->alive && generation > state->delivered) {
            state->delivered = generation;
            state->onValue(value);
          }
        } catch (...) {
          if (state->alive && state->onError) state->onError(std::current_exception());
        }
      });
    });
    QObject::connect(handle.get(), &QObject::destroyed, [state] { state->alive = false; });
    return handle;
  }

 private:
  struct WatchState {
    bool alive = true;
    int started = 0;
    int delivered = 0;
    std::function<void(const T&)> onValue;
    std::function<void(std::exception_ptr)> onError;
  };
  Database* db_;
  QStringList tables_;
  Loader load_;
};

template <class Fn>
auto Database::run(Fn fn, QStringList written) -> QCoro::Task<std::invoke_result_t<Fn&, sql::Connection&>> {
  using T = std::invoke_result_t<Fn&, sql::Connection&>;
  co_await opened();
  if (closed_) throw sql::SqlError("the database is closed");
  async::Shared<T> result;
  post([this, fn = std::move(fn), result, written](sql::Connection& c) mutable {
    try {
      if constexpr (std::is_void_v<T>) {
        fn(c);
        deliver([this, result, written]() mutable {
          if (!written.isEmpty()) Q_EMIT tablesChanged(written);
          result.resolve();
        });
      } else {
        auto value = std::make_shared<T>(fn(c));
        deliver([this, result, written, value]() mutable {
          if (!written.isEmpty()) Q_EMIT tablesChanged(written);
          result.resolve(std::move(*value));
        });
      }
    } catch (...) {
      deliver([result, error = std::current_exception()]() mutable { result.reject(error); });
    }
  });
  if constexpr (std::is_void_v<T>) {
    co_await result;
  } else {
    co_return co_await result;
  }
}

}  // namespace qor

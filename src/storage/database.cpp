/*
 * Opens the SQLite store, brings its schema up to date, and runs queries and batches against it.
 * Jobs work on the connection through the DatabaseWorker, and deliver carries the outcome of the
 * opening back to the Database object's own thread. Callers of opened share a single opening,
 * which checks the file, replaces a damaged one and then runs schema::open in one transaction.
 * Writes are collected in a Batch together with the tables they touch, and QueryWatch reloads when
 * tablesChanged names a table it follows.
 */
#include "storage/database.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

#include <sqlite3.h>

#include "base/clock.h"
#include "common/file_ext.h"
#include "common/print.h"
#include "models/profile.h"
#include "models/proxy_group.h"
#include "models/rule.h"
#include "models/runtime.h"
#include "storage/database_tables.h"
#include "storage/icons.h"
#include "storage/profiles_dao.h"
#include "storage/proxy_groups_dao.h"
#include "storage/rules_dao.h"
#include "storage/scripts_dao.h"

namespace qor {

namespace sql {

namespace {
Condition listCondition(const QString& column, const Values& values, const char* op, const char* whenEmpty) {
  if (values.empty()) return {QString::fromLatin1(whenEmpty), {}};
  QStringList marks;
  // One mark for each value, bound in the same order: three values give "(?, ?, ?)".
  for (std::size_t i = 0; i < values.size(); ++i) marks << QStringLiteral("?");
  return {
      QStringLiteral("%1 %2 (%3)").arg(quotedName(column), QString::fromLatin1(op), marks.join(QStringLiteral(", "))),
      values};
}
}  // namespace

// An empty list: NOT IN holds for every row, IN for none.
Condition notIn(const QString& column, const Values& values) { return listCondition(column, values, "NOT IN", "1"); }
Condition in(const QString& column, const Values& values) { return listCondition(column, values, "IN", "0"); }

}  // namespace sql

void Batch::add(const QString& table, QString sqlText, sql::Values params) {
  // Statements keep the order in which they were added, and runBatch executes them in that order.
  // A table is noted once, however many statements touch it.
  statements_.push_back({std::move(sqlText), std::move(params)});
  if (!tables_.contains(table)) tables_ << table;
}

// ---------------------------------------------------------------------------
// Schema

namespace schema {

namespace {

struct Index {
  const char* name;
  const char* sql;
};
// idx_rule_target must stay first, because migrateRules creates it through kIndexes[0]. The column
// name "order" is quoted since it is an SQL keyword.
constexpr Index kIndexes[] = {
    {"idx_rule_target", "CREATE INDEX idx_rule_target ON rules (rule_target)"},
    {"idx_profile_scene_order",
     "CREATE INDEX idx_profile_scene_order ON profile_rule_mapping (profile_id, scene, \"order\")"},
    {"idx_profile_name_order", "CREATE INDEX idx_profile_name_order ON proxy_groups (profile_id, name, \"order\")"},
    {"last_accessed_url", "CREATE INDEX last_accessed_url ON icon_records (last_accessed, url)"},
};

QStringList tableNames() {
  return {tableName<RawProfile>(),         tableName<RawScript>(),     tableName<RawRule>(),
          tableName<RawProfileRuleLink>(), tableName<RawProxyGroup>(), tableName<IconRecord>()};
}

// SQLite may hold a number in a text column, so an integer 5 is read as "5". The last line expects
// a real; any other kind would make std::get throw.
std::optional<QString> textOrNone(const sql::Value& v) {
  if (sql::isNull(v)) return std::nullopt;
  if (const auto* s = std::get_if<QString>(&v)) return *s;
  if (const auto* n = std::get_if<std::int64_t>(&v)) return QString::number(*n);
  return QString::number(std::get<double>(v));
}

bool isEmptyText(const std::optional<QString>& v) { return !v || v->isEmpty(); }

// None is bound as NULL, not as an empty text.
sql::Value valueOf(const std::optional<QString>& v) { return v ? sql::Value(*v) : sql::Value(); }

}  // namespace

// Tables come before the indexes, which can only be created on tables that exist.
void createAll(sql::Connection& c) {
  c.execute(sql::createTableSql<RawProfile>());
  c.execute(sql::createTableSql<RawScript>());
  c.execute(sql::createTableSql<RawRule>());
  c.execute(sql::createTableSql<RawProfileRuleLink>());
  c.execute(sql::createTableSql<RawProxyGroup>());
  c.execute(sql::createTableSql<IconRecord>());
  for (const auto& index : kIndexes) c.execute(QString::fromLatin1(index.sql));
}

bool tableExists(sql::Connection& c, const QString& table) {
  return !c.query(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = ? AND name = ? LIMIT 1"),
                  {QStringLiteral("table"), table})
              .empty();
}

bool columnExists(sql::Connection& c, const QString& table, const QString& column) {
  // table_info takes no bound value; only our own fixed table names reach here.
  for (const auto& row : c.query(QStringLiteral("PRAGMA table_info(%1)").arg(sql::quotedName(table))))
    if (row.at(QStringLiteral("name")) == sql::Value(column)) return true;
  return false;
}

// Repairs rule rows and removes those that cannot be used. upgrade also calls it before
// migrateRules, when tables or columns may still be absent, hence the existence tests. A second
// run over repaired rows changes nothing.
void sanitizeLegacyRuleData(sql::Connection& c) {
  const QString links = tableName<RawProfileRuleLink>();
  if (tableExists(c, links) && columnExists(c, links, QStringLiteral("scene")))
    c.execute(
        QStringLiteral("UPDATE profile_rule_mapping SET scene = NULL "
                       "WHERE scene IS NOT NULL AND scene NOT IN ('added', 'disabled', 'custom')"));

  const QString rules = tableName<RawRule>();
  // Rules still in the single-column form are left alone here; upgrade calls this again once
  // migrateRules has split them.
  if (!tableExists(c, rules) || !columnExists(c, rules, QStringLiteral("rule_action"))) return;
  std::vector<qint64> broken;
  for (const auto& row :
       c.query(QStringLiteral("SELECT id, rule_action, content, rule_target, rule_provider, sub_rule FROM rules"))) {
    const qint64 id = sql::IntegerColumn<qint64>::read(row.at(0));
    const auto storedAction = textOrNone(row.at(1));
    const auto content = textOrNone(row.at(2));
    const auto target = textOrNone(row.at(3));
    const auto provider = textOrNone(row.at(4));
    const auto subRule = textOrNone(row.at(5));

    // The stored action text can carry content and target as well; the parsed pieces serve below
    // to fill empty columns.
    const StoredRuleAction read = parseStoredRuleAction(storedAction.value_or(QString()));
    const bool isSubRule = read.action == RuleAction::SUB_RULE;
    const QString actionName = sql::text(enumName(read.action));
    // A filled column wins over the parsed piece, so existing data is never overwritten by it.
    const std::optional<QString> newContent = !isEmptyText(content) ? content : read.content;
    // For a SUB_RULE the parsed target belongs in sub_rule: an empty rule_target becomes none
    // here, and the next line moves the parsed value over.
    const std::optional<QString> newTarget = !isEmptyText(target) ? target : isSubRule ? std::nullopt : read.target;
    const std::optional<QString> newSubRule = (!isEmptyText(subRule) || !isSubRule) ? subRule : read.target;

    // Only rows that differ are written. An empty text and NULL count as different, so an empty
    // column with nothing to fill it ends up as NULL.
    if (storedAction != actionName || content != newContent || target != newTarget || subRule != newSubRule)
      c.execute(QStringLiteral("UPDATE rules SET rule_action = ?, content = ?, rule_target = ?, rule_provider = ?, "
                               "sub_rule = ? WHERE id = ?"),
                {actionName, valueOf(newContent), valueOf(newTarget), valueOf(provider), valueOf(newSubRule), id});

    // The repaired values are put into a Rule so that isInjectable judges the row as it now
    // stands, not as it was read.
    Rule rule;
    rule.id = id;
    rule.ruleAction = read.action;
    rule.content = newContent;
    rule.ruleTarget = newTarget;
    rule.ruleProvider = provider;
    rule.subRule = newSubRule;
    // Only the id is noted; deleting waits until all rows have been looked at.
    if (!rule.isInjectable()) broken.push_back(id);
  }
  // Foreign keys are not enforced, so a deleted rule's links go first, by hand.
  for (const qint64 id : broken) {
    c.execute(QStringLiteral("DELETE FROM profile_rule_mapping WHERE rule_id = ?"), {id});
    c.execute(QStringLiteral("DELETE FROM rules WHERE id = ?"), {id});
  }
}

// Splits the old single "value" column into separate ones. Columns are added first, then every row
// is copied, and only then is "value" dropped.
void migrateRules(sql::Connection& c) {
  const auto columns = c.query(QStringLiteral("PRAGMA table_info(rules)"));
  // table_info gives no rows for a table that does not exist.
  if (columns.empty()) {
    c.execute(sql::createTableSql<RawRule>());
    return;
  }
  // A table that already has rule_action was converted before; adding the columns again would
  // fail.
  for (const auto& col : columns)
    if (col.at(QStringLiteral("name")) == sql::Value(QStringLiteral("rule_action"))) return;
  // SQLite accepts a new NOT NULL column only with a default, which the existing rows then take.
  for (const char* def :
       {"rule_action TEXT NOT NULL DEFAULT ''", "content TEXT", "rule_target TEXT", "rule_provider TEXT",
        "sub_rule TEXT", "no_resolve INTEGER NOT NULL DEFAULT 0", "src INTEGER NOT NULL DEFAULT 0"})
    c.execute(QStringLiteral("ALTER TABLE rules ADD COLUMN ") + QString::fromLatin1(def));
  for (const auto& row : c.query(QStringLiteral("SELECT id, value FROM rules"))) {
    const qint64 id = sql::IntegerColumn<qint64>::read(row.at(0));
    Rule rule;
    // Set before parsing, because a parse that throws leaves this rule untouched and its id is
    // still needed.
    rule.id = id;
    try {
      rule = Rule::parse(textOrNone(row.at(1)).value_or(QString()), id);
    } catch (const std::exception&) {
      // An unreadable line becomes an empty DOMAIN rule; the next clean-up removes it.
    }
    c.execute(
        QStringLiteral("UPDATE rules SET rule_action = ?, content = ?, rule_target = ?, rule_provider = ?, "
                       "sub_rule = ?, no_resolve = ?, src = ? WHERE id = ?"),
        {sql::text(enumName(rule.ruleAction)), valueOf(rule.content), valueOf(rule.ruleTarget),
         valueOf(rule.ruleProvider), valueOf(rule.subRule), std::int64_t(rule.noResolve), std::int64_t(rule.src), id});
  }
  c.execute(QStringLiteral("ALTER TABLE rules DROP COLUMN value"));
  // The index covers rule_target, which exists only since the columns were added above.
  c.execute(QString::fromLatin1(kIndexes[0].sql));
}

namespace {
void resetOrders(sql::Connection& c) {
  if (tableExists(c, tableName<RawProfileRuleLink>())) RulesDao::resetOrdersOn(c);
}
}  // namespace

// The steps build on each other: a file at version 1 passes through both blocks, one at version 2
// only through the second. Orders are reset after the clean-up, because that may have deleted
// links.
void upgrade(sql::Connection& c, std::int64_t from) {
  if (from < 2) {
    c.execute(sql::createTableSql<RawProxyGroup>());
    c.execute(sql::createTableSql<IconRecord>());
    sanitizeLegacyRuleData(c);
    migrateRules(c);
    sanitizeLegacyRuleData(c);
    resetOrders(c);
  }
  if (from < 3) {
    sanitizeLegacyRuleData(c);
    resetOrders(c);
  }
}

void open(sql::Connection& c, bool sanitize) {
  // One transaction: a step that fails leaves the file exactly as it was.
  c.transaction([&] {
    // A new file reports version 0, SQLite's default, and gets the whole schema at once.
    const std::int64_t version = c.userVersion();
    if (version == 0)
      createAll(c);
    else if (version != Database::kSchemaVersion)
      upgrade(c, version);
    if (sanitize) sanitizeLegacyRuleData(c);
    // The version is part of the same transaction, so a failed upgrade also keeps the old number
    // and is tried again at the next opening.
    if (version != Database::kSchemaVersion) c.setUserVersion(Database::kSchemaVersion);
  });
}

}  // namespace schema

// ---------------------------------------------------------------------------
// Database

void UnreadableCells::keep(qint64 rowId, const QString& stored) {
  // Each access to cells_ takes the mutex. Keeping a row a second time replaces its earlier text.
  const std::lock_guard lock(mutex_);
  cells_[rowId] = stored;
}

// Hands out a copy, which stays valid after the lock is released and the entry forgotten.
std::optional<QString> UnreadableCells::kept(qint64 rowId) const {
  const std::lock_guard lock(mutex_);
  const auto it = cells_.find(rowId);
  if (it == cells_.end()) return std::nullopt;
  return it->second;
}

void UnreadableCells::forget(qint64 rowId) {
  const std::lock_guard lock(mutex_);
  cells_.erase(rowId);
}

namespace {
DatabaseOptions& defaultOptions() {
  static DatabaseOptions options;
  return options;
}
}  // namespace

Database::Database(DatabaseOptions options, QObject* parent)
    : QObject(parent), options_(std::move(options)), worker_(std::make_unique<DatabaseWorker>()) {}

// The worker goes first, while the other members its jobs may use still exist.
Database::~Database() { worker_.reset(); }

Database& Database::instance() {
  // Lives as long as the process; the clear-data action closes it explicitly.
  static Database* db = new Database(defaultOptions());
  return *db;
}

// Has to run before the first call of instance(), which copies the options; later changes do not
// reach that database.
void Database::setDefaultOptions(DatabaseOptions options) { defaultOptions() = std::move(options); }

QStringList Database::allSchemaEntities() {
  QStringList out = schema::tableNames();
  for (const auto& index : schema::kIndexes) out << QString::fromLatin1(index.name);
  return out;
}

// Created on first use and owned by this object, so the reference is good for as long as the
// Database lives. The other three accessors work alike.
ProfilesDao& Database::profilesDao() {
  if (!profilesDao_) profilesDao_ = std::make_unique<ProfilesDao>(*this);
  return *profilesDao_;
}
ScriptsDao& Database::scriptsDao() {
  if (!scriptsDao_) scriptsDao_ = std::make_unique<ScriptsDao>(*this);
  return *scriptsDao_;
}
RulesDao& Database::rulesDao() {
  if (!rulesDao_) rulesDao_ = std::make_unique<RulesDao>(*this);
  return *rulesDao_;
}
ProxyGroupsDao& Database::proxyGroupsDao() {
  if (!proxyGroupsDao_) proxyGroupsDao_ = std::make_unique<ProxyGroupsDao>(*this);
  return *proxyGroupsDao_;
}

// Queued even when called from this object's own thread: fn runs later from its event loop, and is
// dropped if the Database is destroyed before that.
void Database::deliver(std::function<void()> fn) {
  QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

namespace {

// Damage inside the file shows only when its pages are read; the quick check reads
// them all once (milliseconds for a store of this size), so a damaged file is found
// at the opening rather than in the middle of a later read.
void checkIntact(sql::Connection& c) {
  // The argument 1 ends the check at the first problem. An intact file answers with the single row
  // "ok".
  const sql::Rows rows = c.query(QStringLiteral("PRAGMA quick_check(1)"));
  const sql::Value verdict = rows.empty() ? sql::Value{} : rows.front().at(QStringLiteral("quick_check"));
  const QString* text = std::get_if<QString>(&verdict);
  // Raised with SQLITE_CORRUPT so that openNow treats it like damage SQLite reports itself.
  if (!text || *text != QLatin1String("ok"))
    throw sql::SqlError("quick check: " + (text ? text->toStdString() : std::string("no answer")), SQLITE_CORRUPT);
}

// Renames the file and the journal files beside it to "<name>.corrupt-<ms>...";
// the new name of the database file, or none when it cannot be moved.
std::optional<QString> moveDamagedFileAside(const QString& path) {
  // The database file moves first; if that fails, its journal files stay with it.
  const auto aside = keepDamagedFileAside(path);
  if (!aside) return std::nullopt;
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    const QString side = path + QLatin1String(suffix);
    // A journal left under the old name could be taken for that of the new database created at the
    // same path.
    if (QFileInfo::exists(side)) QFile::rename(side, *aside + QLatin1String(suffix));
  }
  return aside;
}

}  // namespace

QCoro::Task<void> Database::opened() {
  // Later callers await the same opening, and get the same exception if it failed.
  if (!open_) open_ = async::share(openNow());
  const auto open = *open_;
  co_await open;
}

QCoro::Task<void> Database::openNow() {
  if (!options_.path) throw sql::SqlError("no database path configured");
  const QString path = co_await options_.path();
  // Without a callback the rules count as not yet cleaned, so the clean-up runs at each opening.
  const bool sanitized = options_.legacyRulesSanitized ? co_await options_.legacyRulesSanitized() : false;
  async::Shared<std::optional<QString>> done;
  post([this, path, sanitized, done](sql::Connection& c) mutable {
    std::optional<QString> keptAt;
    // The inner try handles a damaged file; the outer one also catches a failure of the second
    // attempt, so done is settled either way.
    try {
      try {
        c.open(path);
        checkIntact(c);
        schema::open(c, !sanitized);
      } catch (const sql::SqlError& e) {
        // A file that is no database, or a damaged one, would stop every start: it is
        // kept aside for the user and a new database takes its place. Any other
        // failure (an upgrade that cannot run, a full disk) stays latched instead.
        if (!e.isDamagedFile()) throw;
        // The connection must let go of the file before it is renamed; Windows refuses to rename a
        // file that is held open.
        c.close();
        keptAt = moveDamagedFileAside(path);
        if (!keptAt) throw;
        CommonPrint::log(
            QStringLiteral("database: unreadable file (%1) kept aside as %2").arg(QString::fromUtf8(e.what()), *keptAt),
            LogLevel::warning);
        c.open(path);
        schema::open(c, true);
      }
      // Resolved through deliver, so the waiting coroutine continues on this object's thread and
      // not on the worker.
      deliver([done, keptAt]() mutable { done.resolve(keptAt); });
    } catch (...) {
      c.close();
      deliver([done, error = std::current_exception()]() mutable { done.reject(error); });
    }
  });
  // Throws here if the opening failed, so the mark below is set only after the transaction with
  // the clean-up has gone through.
  damagedFileKeptAt_ = co_await done;
  if (!sanitized && options_.markLegacyRulesSanitized) {
    try {
      co_await options_.markLegacyRulesSanitized();
    } catch (const std::exception&) {
      // Not stored: the clean-up, which changes nothing a second time, runs again next opening.
    }
  }
}

// Not a coroutine itself: the batch moves straight into the worker's job.
QCoro::Task<void> Database::runBatch(Batch batch) {
  // Copied out beforehand: the order in which arguments are evaluated is not fixed, and the batch
  // may already have been moved into the lambda.
  const QStringList tables = batch.tables();
  return run(
      [batch = std::move(batch)](sql::Connection& c) {
        if (batch.isEmpty()) return;
        // One transaction around all statements, so a failing one undoes those before it.
        c.transaction([&] {
          for (const auto& st : batch.statements()) c.query(st.sql, st.params);
        });
      },
      tables);
}

QCoro::Task<sql::Rows> Database::select(QString sqlText, sql::Values params) {
  // The job holds its own copies of text and values, since it may run after this function has
  // returned.
  return run([sqlText, params](sql::Connection& c) { return c.query(sqlText, params); });
}

QCoro::Task<void> Database::restore(std::vector<Profile> profiles, std::vector<Script> scripts, std::vector<Rule> rules,
                                    std::vector<ProfileRuleLink> links, std::vector<ProxyGroup> proxyGroups) {
  Batch batch;
  // Nothing to take over: the tables stay as they are, proxy groups included.
  if (!(profiles.empty() && scripts.empty() && rules.empty() && links.empty())) {
    // All four go into one batch, so a restore is stored completely or not at all.
    profilesDao().putAllWithBatch(batch, profiles);
    scriptsDao().setAllWithBatch(batch, scripts);
    rulesDao().restoreWithBatch(batch, rules, links);
    proxyGroupsDao().setAllWithBatch(std::nullopt, batch, proxyGroups);
  }
  return runBatch(std::move(batch));
}

QCoro::Task<void> Database::close() {
  // Closing twice (Clear Data closes it before the exit steps do) is no failure.
  if (closed_) co_return;
  // closed_ is set only after the close succeeded, so a failed one can be tried again.
  co_await run([](sql::Connection& c) { c.close(); });
  closed_ = true;
}

// ---------------------------------------------------------------------------

QueryWatch::QueryWatch(Database& db, QStringList tables, std::function<void()> reload)
    : tables_(std::move(tables)), reload_(std::move(reload)) {
  // Connected before the first load, so a change reported from then on is not missed.
  connect(&db, &Database::tablesChanged, this, &QueryWatch::onChanged);
  ++reloads_;
  reload_();
}

// Reloads at most once per signal, even when several of the watched tables changed.
void QueryWatch::onChanged(const QStringList& tables) {
  for (const auto& t : tables)
    if (tables_.contains(t)) {
      ++reloads_;
      reload_();
      return;
    }
}

}  // namespace qor

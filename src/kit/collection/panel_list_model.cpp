/*
 * Fetches numbered pages of data and turns them into the rows of a Qt item model. Load, silent
 * refresh, load-more and retry all end in fetch(), which picks the page, marks the state, awaits
 * the source and drops an answer that has been overtaken. The list gives its loader a source built
 * from fetchPage() and answerOf(); the answer carries callbacks, so the rows are touched only
 * after the loader has accepted it. A first page then replaces or merges into the rows, and a
 * later page is appended.
 */
#include "kit/collection/panel_list_model.h"

#include <algorithm>
#include <stdexcept>

#include "base/async.h"
#include "l10n/app_localizations.h"

namespace qor::kit {

// --- PanelLoader -------------------------------------------------------------------

PanelLoader::PanelLoader(QObject* parent) : QObject(parent) {}

// A suspended fetch() holds its own copy of this pointer and reads the flag before any member, so
// it can end quietly after the loader is destroyed.
PanelLoader::~PanelLoader() { *alive_ = false; }

// A new shared object each time: a fetch already under way keeps the function it started with.
void PanelLoader::setSource(Source source) { source_ = std::make_shared<Source>(std::move(source)); }

void PanelLoader::setActive(bool active) {
  if (active == active_) return;
  active_ = active;
  emit stateChanged();
}

// The order decides: content wins over a running refresh or a failure, and a running retry wins
// over the old error, which stays set until a success. A first silent fetch counts as Loading too.
PanelLoader::Phase PanelLoader::phase() const {
  if (loaded_ && !empty_) return Content;
  if (fetching_ && inFlight_ != Ask::more) return Loading;
  if (!error_.isEmpty()) return Failed;
  return loaded_ ? Empty : Idle;
}

void PanelLoader::load() { fetch(Ask::load); }

void PanelLoader::refreshSilently() { fetch(Ask::silent); }

void PanelLoader::loadMore() {
  if (!error_.isEmpty()) return;  // a list held at its end would ask again and again
  fetch(Ask::more);
}

// Goes to fetch() directly because loadMore() refuses while an error stands. With no failure
// recorded it is a plain load.
void PanelLoader::retry() {
  if (fetching_) return;
  fetch(failed_ == FailedFetch::more ? Ask::more : Ask::load);
}

void PanelLoader::start() {
  if (started_) return;
  started_ = true;
  load();
}

// With a viewport of 600, 299 left asks for the next page and 300 does not. A negative viewport
// counts as 0.
void PanelLoader::loadMoreNearEnd(qreal remaining, qreal viewport) {
  if (remaining < std::max<qreal>(0, viewport) / 2) loadMore();
}

void PanelLoader::poll(std::int64_t intervalMs) {
  if (intervalMs <= 0) {
    poll_.stop();
  } else {
    // The timer keeps running while inactive and its ticks do nothing; becoming active again waits
    // for the next tick.
    poll_.start(intervalMs, [this] {
      if (active_) refreshSilently();
    });
  }
  emit stateChanged();
}

void PanelLoader::changeTo(bool fetching, Ask ask) {
  fetching_ = fetching;
  inFlight_ = ask;
}

QCoro::Task<> PanelLoader::fetch(Ask ask) {
  if (!source_) co_return;
  started_ = true;
  int page = kFirstPage;
  std::uint64_t generation = generation_;
  if (ask == Ask::more) {
    if (!canLoadMore() || fetching_) co_return;
    page = nextPage_;
  } else {
    // A silent refresh gives way to any fetch in flight; a load makes it stale.
    if (ask == Ask::silent && fetching_) co_return;
    // A load-more keeps the current number instead, so a load started after it makes its answer
    // stale.
    generation = ++generation_;
  }
  changeTo(true, ask);
  emit stateChanged();

  // The source and the liveness token in this frame: the loader may go meanwhile.
  const auto source = source_;
  const auto alive = alive_;
  Answer answer;
  std::exception_ptr failure;
  try {
    answer = co_await (*source)(page);
  } catch (...) {
    failure = std::current_exception();
  }
  // The liveness test must come first, since the other tests read members. Returning before
  // `fetching_` is cleared leaves the flag to the newer fetch that now owns it.
  if (!*alive || generation != generation_ || !fetching_ || inFlight_ != ask) co_return;  // gone, or overtaken
  fetching_ = false;
  if (failure) {
    if (ask == Ask::silent && loaded_) {
      // Nobody waits for a silent refresh: what shows stays, and so does `error`.
      failure_ = failure;
      emit stateChanged();
      emit failed();
      co_return;
    }
    const QString fallback = fallback_.isEmpty() ? l10n().loadingFailed() : fallback_;
    error_ = textOf_ ? textOf_(failure, fallback) : failureText(failure, fallback);
    failure_ = failure;
    // A silent refresh that fails before anything was loaded is recorded as a load, so retry()
    // loads the first page.
    failed_ = ask == Ask::more ? FailedFetch::more : FailedFetch::load;
    emit stateChanged();
    emit failed();
    co_return;
  }
  // Placing comes before asking `empty`, because the list answers that from the rows it holds by
  // then.
  if (answer.place) answer.place();
  loaded_ = true;
  empty_ = answer.empty && answer.empty();
  hasMore_ = answer.hasMore;
  // A load or silent refresh asks for page 1, so after it the next page is 2 again, however many
  // pages were loaded before.
  nextPage_ = page + 1;
  failed_ = FailedFetch::none;
  error_.clear();
  failure_ = nullptr;
  emit stateChanged();
  emit placed();
}

// --- PanelListModel ----------------------------------------------------------------

namespace {

// The page source's copy lives in this frame, whatever becomes of the list.
QCoro::Task<PanelListModel::Page> callSource(PanelListModel::PageSource source, int page) {
  // Thrown inside the coroutine, so it reaches the loader as a failed fetch when the task is
  // awaited.
  if (!source) throw std::logic_error("a panel list without a page source");
  PanelListModel::Page fetched = co_await source(page);
  co_return fetched;
}

}  // namespace

PanelListModel::PanelListModel(QObject* parent) : QAbstractListModel(parent) {
  connect(this, &QAbstractItemModel::modelReset, this, &PanelListModel::countChanged);
  connect(this, &QAbstractItemModel::rowsInserted, this, &PanelListModel::countChanged);
  connect(this, &QAbstractItemModel::rowsRemoved, this, &PanelListModel::countChanged);
  connect(&loader_, &PanelLoader::stateChanged, this, &PanelListModel::stateChanged);
  // fetchPage() is called when a fetch runs, not here, so a subclass's override is used.
  loader_.setSource([this](int page) { return answerOf(fetchPage(page), this, page == kFirstPage); });
}

PanelListModel::~PanelListModel() = default;

QCoro::Task<PanelLoader::Answer> PanelListModel::answerOf(QCoro::Task<Page> page, PanelListModel* self, bool replace) {
  Page fetched = co_await std::move(page);
  // Only `place` and `empty` reach the list, and the loader calls them only while
  // the list stands.
  auto rows = std::make_shared<std::vector<QVariantMap>>(std::move(fetched.rows));
  PanelLoader::Answer answer;
  // The rows are moved out of the shared vector, so this callback can deliver them only once.
  answer.place = [self, rows, replace] { self->place(std::move(*rows), replace); };
  answer.empty = [self] { return self->rows_.empty(); };
  answer.hasMore = fetched.hasMore;
  co_return answer;
}

QCoro::Task<PanelListModel::Page> PanelListModel::fetchPage(int page) { return callSource(pageSource_, page); }

PanelListModel::Phase PanelListModel::phase() const {
  // The rows held decide first: while an answer is being placed they can already differ from the
  // loader's state.
  if (count() > 0) return Rows;
  switch (loader_.phase()) {
    case PanelLoader::Idle:
      return Idle;
    case PanelLoader::Loading:
      return Loading;
    case PanelLoader::Failed:
      return Failed;
    case PanelLoader::Empty:
    case PanelLoader::Content:
      break;
  }
  return Empty;
}

void PanelListModel::setRoles(const QByteArrayList& names) {
  roles_.clear();
  // Two names get the roles Qt::UserRole + 1 and Qt::UserRole + 2.
  for (int i = 0; i < names.size(); ++i) roles_.insert(Qt::UserRole + 1 + i, names[i]);
  rolesRead_.clear();
}

QHash<int, QByteArray> PanelListModel::roleNames() const { return roles_; }

int PanelListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant PanelListModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  if (rolesRead_.isEmpty()) rolesRead_ = roleNames();  // a class's roles do not change
  const auto name = rolesRead_.constFind(role);
  if (name == rolesRead_.constEnd()) return {};
  return rows_[static_cast<std::size_t>(index.row())].value(QString::fromUtf8(*name));
}

// A linear search; of rows with the same key the first is returned.
int PanelListModel::rowOf(const QVariant& key) const {
  if (keyRole_.isEmpty()) return -1;
  const QString name = QString::fromUtf8(keyRole_);
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].value(name) == key) return static_cast<int>(i);
  return -1;
}

void PanelListModel::updateRow(int row, const QVariantMap& values) {
  if (row < 0 || row >= count()) return;
  QVariantMap& target = rows_[static_cast<std::size_t>(row)];
  bool changed = false;
  for (auto it = values.cbegin(); it != values.cend(); ++it) {
    auto at = target.find(it.key());
    if (at != target.end() && *at == it.value()) continue;
    target.insert(it.key(), it.value());
    changed = true;
  }
  // One signal for the whole row, without a role list, which tells views that any role may have
  // changed.
  if (changed) emit dataChanged(index(row), index(row));
}

void PanelListModel::place(std::vector<QVariantMap> rows, bool replace) {
  if (replace && !keyRole_.isEmpty() && !rows_.empty()) {
    merge(std::move(rows));
    return;
  }
  if (replace) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
    return;
  }
  // An empty page would give beginInsertRows() a last row before its first. With 40 rows held, a
  // page of 20 fills 40 to 59.
  if (rows.empty()) return;
  const int first = count();
  beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
  for (auto& r : rows) rows_.push_back(std::move(r));
  endInsertRows();
}

// Old A B C D with new C A E: D and B are removed, C moves above A, A stays and E is inserted. An
// empty new list removes every row.
void PanelListModel::merge(std::vector<QVariantMap> next) {
  const QString key = QString::fromUtf8(keyRole_);
  // The rows whose key is gone go first, from the end so positions stay true.
  for (int i = count() - 1; i >= 0; --i) {
    const QVariant k = rows_[static_cast<std::size_t>(i)].value(key);
    const bool stays =
        std::any_of(next.cbegin(), next.cend(), [&](const QVariantMap& row) { return row.value(key) == k; });
    if (stays) continue;
    beginRemoveRows({}, i, i);
    rows_.erase(rows_.begin() + i);
    endRemoveRows();
  }
  // Then each place from the top: the same row stays (updated where it changed), a
  // later one moves up, or a new one comes in.
  for (std::size_t i = 0; i < next.size(); ++i) {
    const int at = static_cast<int>(i);
    const QVariant k = next[i].value(key);
    int found = -1;
    // Rows above `i` already match the new list, so the search starts at `i` and a row can only
    // move up. A key repeated in the new list finds no second match and is inserted.
    for (std::size_t j = i; j < rows_.size(); ++j)
      if (rows_[j].value(key) == k) {
        found = static_cast<int>(j);
        break;
      }
    if (found < 0) {
      beginInsertRows({}, at, at);
      rows_.insert(rows_.begin() + at, std::move(next[i]));
      endInsertRows();
      continue;
    }
    if (found != at) {
      beginMoveRows({}, found, found, {}, at);
      QVariantMap moving = std::move(rows_[static_cast<std::size_t>(found)]);
      rows_.erase(rows_.begin() + found);
      // The row came from below `at`, so erasing it did not shift the target position.
      rows_.insert(rows_.begin() + at, std::move(moving));
      endMoveRows();
    }
    if (rows_[i] != next[i]) {
      rows_[i] = std::move(next[i]);
      emit dataChanged(index(at), index(at));
    }
  }
  // Rows past the new list's end (two rows of one key in the old list) go last.
  if (rows_.size() > next.size()) {
    beginRemoveRows({}, static_cast<int>(next.size()), count() - 1);
    rows_.resize(next.size());
    endRemoveRows();
  }
}

}  // namespace qor::kit

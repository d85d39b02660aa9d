#include "kit/collection/panel_list_model.h"

#include <algorithm>

#include "base/async.h"
#include "l10n/app_localizations.h"

namespace qor::kit {

PanelListModel::PanelListModel(QObject* parent) : QAbstractListModel(parent) {
  connect(this, &QAbstractItemModel::modelReset, this, &PanelListModel::countChanged);
  connect(this, &QAbstractItemModel::rowsInserted, this, &PanelListModel::countChanged);
  connect(this, &QAbstractItemModel::rowsRemoved, this, &PanelListModel::countChanged);
}

PanelListModel::~PanelListModel() { *alive_ = false; }

void PanelListModel::refresh() {
  const std::uint64_t generation = ++generation_;
  refreshing_ = true;
  loadingMore_ = false;  // a load-more in flight is stale now
  emit stateChanged();
  run(kFirstPage, true, generation);
}

void PanelListModel::loadMore() {
  if (!error_.isEmpty()) return;
  startMore();
}

void PanelListModel::startMore() {
  if (!canLoadMore() || refreshing_ || loadingMore_) return;
  loadingMore_ = true;
  emit stateChanged();
  run(nextPage_, false, generation_);
}

void PanelListModel::retry() {
  if (refreshing_ || loadingMore_) return;
  if (failed_ == FailedFetch::loadMore)
    startMore();
  else
    refresh();
}

int PanelListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant PanelListModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  if (roles_.isEmpty()) roles_ = roleNames();  // a class's roles do not change
  const auto name = roles_.constFind(role);
  if (name == roles_.constEnd()) return {};
  return rows_[static_cast<std::size_t>(index.row())].value(QString::fromUtf8(*name));
}

void PanelListModel::place(std::vector<QVariantMap> rows, bool replace) {
  if (replace) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
    return;
  }
  if (rows.empty()) return;
  const int first = static_cast<int>(rows_.size());
  beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
  for (auto& r : rows) rows_.push_back(std::move(r));
  endInsertRows();
}

PanelListModel::Phase PanelListModel::phase() const {
  if (count() > 0) return Rows;
  if (refreshing_) return Loading;
  if (!error_.isEmpty()) return Failed;
  return loaded_ ? Empty : Idle;
}

void PanelListModel::loadMoreNearEnd(qreal remaining, qreal viewport) {
  if (remaining < std::max<qreal>(0, viewport) / 2) loadMore();
}

QString PanelListModel::errorText(std::exception_ptr error) const {
  try {
    std::rethrow_exception(std::move(error));
  } catch (const std::exception& e) {
    const QString text = QString::fromUtf8(e.what());
    if (!text.isEmpty()) return text;
  } catch (...) {
  }
  return l10n().loadingFailed();
}

void PanelListModel::run(int page, bool replace, std::uint64_t generation) {
  async::spawn([this, page, replace, generation, alive = alive_]() -> QCoro::Task<> {
    Page fetched;
    std::exception_ptr failure;
    try {
      fetched = co_await fetchPage(page);
    } catch (...) {
      failure = std::current_exception();
    }
    if (!*alive || generation != generation_) co_return;  // gone, or a refresh started since
    if (replace)
      refreshing_ = false;
    else
      loadingMore_ = false;
    if (failure) {
      error_ = errorText(failure);
      failed_ = replace ? FailedFetch::refresh : FailedFetch::loadMore;
      emit stateChanged();
      co_return;
    }
    place(std::move(fetched.rows), replace);
    loaded_ = true;
    hasMore_ = fetched.hasMore;
    nextPage_ = page + 1;
    failed_ = FailedFetch::none;
    error_.clear();
    emit stateChanged();
  });
}

}  // namespace qor::kit

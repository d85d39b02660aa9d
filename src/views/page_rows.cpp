/*
 * Answers a list view from callbacks into the page's own data and holds no rows itself, so each
 * change to that data has to be announced through the notices here.
 */
#include "views/page_rows.h"

namespace qor::views {

PageRows::PageRows(QHash<int, QByteArray> roles, Count count, Cell cell, QObject* parent)
    : QAbstractListModel(parent), roles_(std::move(roles)), count_(std::move(count)), cell_(std::move(cell)) {}

int PageRows::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count_(); }

QVariant PageRows::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count_()) return {};
  return cell_(index.row(), role);
}

// The change runs between the two notices, because the view must not read rows while the count
// moves.
void PageRows::reset(const std::function<void()>& change) {
  beginResetModel();
  if (change) change();
  endResetModel();
}

// With a count of 0 the last index would be row -1, so nothing is sent.
void PageRows::rolesChanged(const QList<int>& roles) {
  const int n = count_();
  if (n > 0) emit dataChanged(index(0), index(n - 1), roles);
}

void PageRows::insert(int first, int last, const std::function<void()>& change) {
  beginInsertRows({}, first, last);
  change();
  endInsertRows();
}

void PageRows::remove(int first, int last, const std::function<void()>& change) {
  beginRemoveRows({}, first, last);
  change();
  endRemoveRows();
}

void PageRows::changed(int first, int last) { emit dataChanged(index(first), index(last)); }

}  // namespace qor::views

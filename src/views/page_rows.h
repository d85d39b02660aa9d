#pragma once
// The rows a page's model shows in a list: their number and cells are read from the
// page's own data, which it tells the rows about when it changes (all anew, or some
// roles of every row, which keeps the delegates), or row by row: rows that went, rows
// that came and rows whose values changed, which keeps the list's place).

#include <functional>

#include <QAbstractListModel>
#include <QHash>
#include <QList>

namespace qor::views {

class PageRows : public QAbstractListModel {
 public:
  using Count = std::function<int()>;
  using Cell = std::function<QVariant(int row, int role)>;

  PageRows(QHash<int, QByteArray> roles, Count count, Cell cell, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override { return roles_; }

  // The page's data changed as a whole; `change` makes the change in between.
  void reset(const std::function<void()>& change = {});
  // These roles changed on every row.
  void rolesChanged(const QList<int>& roles);
  // Rows first..last go in (`change` puts them into the page's data) or go out.
  void insert(int first, int last, const std::function<void()>& change);
  void remove(int first, int last, const std::function<void()>& change);
  // The values of rows first..last changed.
  void changed(int first, int last);

 private:
  QHash<int, QByteArray> roles_;
  Count count_;
  Cell cell_;
};

}  // namespace qor::views

#pragma once
// The home shell's navigation as the view sees it: the destinations the current
// layout offers, which one is selected, which pages stay alive, and the switch to
// another one. The shell's QML binds to it; the decisions are made here.

#include <optional>
#include <set>

#include <QAbstractListModel>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "models/view_state.h"
#include "state/container.h"

namespace qor::home {

// The destinations as rows, one per page label. A change of the items inserts and
// removes only the rows that came and went, so the views made for the others (a
// destination's loader and the page in it) stay as they are.
class HomeItemsModel : public QAbstractListModel {
  Q_OBJECT
  QML_ANONYMOUS
 public:
  enum Role { pageRole = Qt::UserRole + 1, labelKeyRole, iconRole, keepRole, urlRole };
  using QAbstractListModel::QAbstractListModel;
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(items_.size()); }
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;
  void setItems(const std::vector<NavigationItem>& items);

 private:
  std::vector<NavigationItem> items_;
};

// The pages whose views exist once `current` is shown: the current one and every
// visited one whose item keeps it. `visited` remembers the kept pages seen so far;
// a page whose item does not keep it starts afresh each time it is selected.
QStringList livePages(const std::vector<NavigationItem>& items, std::optional<PageLabel> current,
                      std::set<PageLabel>& visited);

class HomeShell : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // Each entry: { page (the page label's name), labelKey (message key of its label),
  // icon (picture name), builder, keep }.
  Q_PROPERTY(QVariantList items READ items NOTIFY itemsChanged)
  // The same destinations as rows (roles page, labelKey, icon, keep, url: the page's
  // QML from the page directory), for views that must outlive item changes.
  Q_PROPERTY(qor::home::HomeItemsModel* itemsModel READ itemsModel CONSTANT)
  Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
  Q_PROPERTY(QString currentPage READ currentPage NOTIFY currentIndexChanged)
  // The mobile layout (a view of at most 600 logical pixels): the tab bar, else the side bar.
  Q_PROPERTY(bool mobile READ mobile NOTIFY mobileChanged)
  // The pages whose views exist: the selected one and every visited one that is kept.
  Q_PROPERTY(QStringList alivePages READ alivePages NOTIFY alivePagesChanged)

 public:
  // Reads the view context's container.
  explicit HomeShell(QObject* parent = nullptr);
  HomeShell(state::Container& container, QObject* parent = nullptr);

  QVariantList items() const { return items_; }
  HomeItemsModel* itemsModel() { return &model_; }
  int currentIndex() const { return state_.currentIndex; }
  QString currentPage() const;
  bool mobile() const { return state_.viewMode == ViewMode::mobile; }
  QStringList alivePages() const { return alive_; }

  // Switches to the item at index (NavigationAction.toPage); out of range does nothing.
  Q_INVOKABLE void select(int index);
  // The size of the application view and the width the side bar takes from it.
  Q_INVOKABLE void setViewSize(qreal width, qreal height);
  Q_INVOKABLE void setSideWidth(qreal width);

 signals:
  void itemsChanged();
  void currentIndexChanged();
  void mobileChanged();
  void alivePagesChanged();

 private:
  HomeShell(state::Container* container, QObject* parent);
  const NavigationItem* currentItem() const;
  void apply(const NavigationState& next);
  void updateAlive();

  state::Container* container_ = nullptr;
  NavigationState state_;
  QVariantList items_;
  HomeItemsModel model_;
  std::set<PageLabel> visited_;
  QStringList alive_;
  state::Subscription watch_;
};

}  // namespace qor::home

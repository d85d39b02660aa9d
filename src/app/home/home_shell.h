#pragma once
// The home shell's navigation as the view sees it: the destinations the current
// layout offers, which one is selected, which pages stay alive, and the switch to
// another one. The shell's QML binds to it; the decisions are made here.

#include <optional>
#include <set>

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "models/view_state.h"
#include "state/container.h"

namespace qor::home {

// The container the home shell reads; the composition root (or a test) attaches it once.
void attachContainer(state::Container* container);
state::Container* attachedContainer();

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
  Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
  Q_PROPERTY(QString currentPage READ currentPage NOTIFY currentIndexChanged)
  // The mobile layout (a view of at most 600 logical pixels): the tab bar, else the side bar.
  Q_PROPERTY(bool mobile READ mobile NOTIFY mobileChanged)
  // The pages whose views exist: the selected one and every visited one that is kept.
  Q_PROPERTY(QStringList alivePages READ alivePages NOTIFY alivePagesChanged)

 public:
  // Reads the attached container.
  explicit HomeShell(QObject* parent = nullptr);
  HomeShell(state::Container& container, QObject* parent = nullptr);

  QVariantList items() const { return items_; }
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
  std::set<PageLabel> visited_;
  QStringList alive_;
  state::Subscription watch_;
};

}  // namespace qor::home

/*
 * Mirrors the navigation state held in the container for QML. Each new state enters through
 * HomeShell::apply, which compares it with the copy in state_, rebuilds the item list, brings the
 * row model into line and signals what differs. livePages then works out which page views should
 * exist. Requests from the view go the other way, into the container, and show up here only when
 * the watched state changes.
 */
#include "app/home/home_shell.h"

#include <QVariantMap>

#include "actions/app_actions.h"
#include "actions/view_cells.h"
#include "shell/page_directory.h"
#include "state/cells/app_state_cells.h"
#include "view/view_context.h"

namespace qor::home {

QVariant HomeItemsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(items_.size())) return {};
  const auto& item = items_[std::size_t(index.row())];
  switch (role) {
    case pageRole:
      return enumNameText(item.label);
    case labelKeyRole:
      return actions::Navigation::labelKey(item);
    case iconRole:
      return item.icon;
    case keepRole:
      return item.keep;
    // A label without a directory entry gives an empty QUrl rather than an invalid QVariant, so
    // the role keeps its type.
    case urlRole: {
      const auto* page = shell::pageForDestination(item.label);
      return page ? QUrl(QString(page->url)) : QUrl();
    }
    default:
      return {};
  }
}

QHash<int, QByteArray> HomeItemsModel::roleNames() const {
  return {{pageRole, "page"}, {labelKeyRole, "labelKey"}, {iconRole, "icon"}, {keepRole, "keep"}, {urlRole, "url"}};
}

// Edits the rows in place until they match `next`, in two passes, with labels as identity. From
// [A, B, C] to [A, D, C], the first pass removes B, leaving [A, C]; the second finds A at 0,
// inserts D at 1 and then finds C already at 2. Each label should occur once in `next`, since a
// lookup stops at the first match.
void HomeItemsModel::setItems(const std::vector<NavigationItem>& next) {
  auto indexIn = [](const std::vector<NavigationItem>& list, PageLabel label) -> int {
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i].label == label) return int(i);
    return -1;
  };
  // Rows whose page went, from the end so the indexes stay right.
  for (int row = int(items_.size()) - 1; row >= 0; --row) {
    if (indexIn(next, items_[std::size_t(row)].label) >= 0) continue;
    beginRemoveRows({}, row, row);
    items_.erase(items_.begin() + row);
    endRemoveRows();
  }
  // The rows that stay keep their order; the new ones go where the items put them.
  for (int row = 0; row < int(next.size()); ++row) {
    const auto& item = next[std::size_t(row)];
    const int at = indexIn(items_, item.label);
    if (at == row) {
      if (!(items_[std::size_t(row)] == item)) {
        items_[std::size_t(row)] = item;
        emit dataChanged(index(row), index(row));
      }
      continue;
    }
    if (at > row) {  // a kept page listed later than before: move it here
      // Rows before `row` already match, so the move always goes upwards and `row` is both the
      // destination and the final index. A move, unlike a removal and an insertion, lets a view
      // keep its delegate.
      beginMoveRows({}, at, at, {}, row);
      items_.erase(items_.begin() + at);
      items_.insert(items_.begin() + row, item);
      endMoveRows();
      if (!(items_[std::size_t(row)] == item)) emit dataChanged(index(row), index(row));
      continue;
    }
    beginInsertRows({}, row, row);
    items_.insert(items_.begin() + row, item);
    endInsertRows();
  }
}

HomeShell::HomeShell(QObject* parent) : HomeShell(view::ViewContext::instance().container(), parent) {}

HomeShell::HomeShell(state::Container& container, QObject* parent) : HomeShell(&container, parent) {}

// A null container is allowed: the shell then stays empty, and select and the setters do nothing.
// The state already present is applied by hand, so the properties are filled before construction
// ends.
HomeShell::HomeShell(state::Container* container, QObject* parent) : QObject(parent), container_(container) {
  if (!container_) return;
  watch_ = container_->watch(actions::navigationStateProvider, [this](const NavigationState& s) { apply(s); });
  apply(container_->read(actions::navigationStateProvider));
}

// Null when the index is negative or past the end, for example index 2 with two items. The pointer
// leads into state_, so it must not be kept across apply.
const NavigationItem* HomeShell::currentItem() const {
  if (state_.currentIndex < 0 || std::size_t(state_.currentIndex) >= state_.navigationItems.size()) return nullptr;
  return &state_.navigationItems[std::size_t(state_.currentIndex)];
}

QString HomeShell::currentPage() const {
  const auto* item = currentItem();
  return item ? enumNameText(item->label) : QString();
}

void HomeShell::apply(const NavigationState& next) {
  // The three comparisons need the old state_, so they come before the assignment. The emptiness
  // checks make the first call fill the list and announce the index even when `next` equals the
  // default state.
  const bool itemsDiffer = next.navigationItems != state_.navigationItems || items_.isEmpty();
  const bool indexDiffers = next.currentIndex != state_.currentIndex || currentPage().isEmpty();
  const bool modeDiffers = next.viewMode != state_.viewMode;
  state_ = next;
  if (itemsDiffer) {
    items_.clear();
    for (const auto& item : state_.navigationItems) {
      QVariantMap entry;
      entry[QStringLiteral("page")] = enumNameText(item.label);
      entry[QStringLiteral("labelKey")] = actions::Navigation::labelKey(item);
      entry[QStringLiteral("icon")] = item.icon;
      entry[QStringLiteral("builder")] = item.builder;
      entry[QStringLiteral("keep")] = item.keep;
      items_ << entry;
    }
    model_.setItems(state_.navigationItems);
    emit itemsChanged();
  }
  if (itemsDiffer || indexDiffers) emit currentIndexChanged();
  if (modeDiffers) emit mobileChanged();
  updateAlive();
}

// The result follows the order of the items. With X kept and Y not, showing X gives [X], going on
// to Y gives [X, Y], and returning to X gives [X] again, because Y never enters `visited`.
QStringList livePages(const std::vector<NavigationItem>& items, std::optional<PageLabel> current,
                      std::set<PageLabel>& visited) {
  QStringList live;
  for (const auto& item : items) {
    const bool isCurrent = current && item.label == *current;
    if (isCurrent && item.keep) visited.insert(item.label);
    if (!item.keep) visited.erase(item.label);
    if (isCurrent || visited.count(item.label)) live << enumNameText(item.label);
  }
  return live;
}

void HomeShell::updateAlive() {
  std::optional<PageLabel> current;
  if (const auto* item = currentItem()) current = item->label;
  QStringList alive = livePages(state_.navigationItems, current, visited_);
  if (alive == alive_) return;
  alive_ = std::move(alive);
  emit alivePagesChanged();
}

// Leaves state_ alone; currentIndex moves once the watch delivers the new state.
void HomeShell::select(int index) {
  if (!container_ || index < 0 || std::size_t(index) >= state_.navigationItems.size()) return;
  actions::NavigationAction::toPage(*container_, state_.navigationItems[std::size_t(index)].label);
}

void HomeShell::setViewSize(qreal width, qreal height) {
  // A view that has no area yet reports zero, which must not replace the last real size.
  if (!container_ || width <= 0 || height <= 0) return;
  container_->set(state::viewSizeProvider, QSizeF(width, height));
}

void HomeShell::setSideWidth(qreal width) {
  if (container_) container_->set(state::sideWidthProvider, double(width));
}

}  // namespace qor::home

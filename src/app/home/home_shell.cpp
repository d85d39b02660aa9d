#include "app/home/home_shell.h"

#include <QVariantMap>

#include "actions/app_actions.h"
#include "actions/view_cells.h"
#include "state/cells/app_state_cells.h"

namespace qor::home {

namespace {
state::Container* gContainer = nullptr;
}  // namespace

void attachContainer(state::Container* container) { gContainer = container; }
state::Container* attachedContainer() { return gContainer; }

HomeShell::HomeShell(QObject* parent) : HomeShell(gContainer, parent) {}

HomeShell::HomeShell(state::Container& container, QObject* parent) : HomeShell(&container, parent) {}

HomeShell::HomeShell(state::Container* container, QObject* parent) : QObject(parent), container_(container) {
  if (!container_) return;
  watch_ = container_->watch(actions::navigationStateProvider, [this](const NavigationState& s) { apply(s); });
  apply(container_->read(actions::navigationStateProvider));
}

const NavigationItem* HomeShell::currentItem() const {
  if (state_.currentIndex < 0 || std::size_t(state_.currentIndex) >= state_.navigationItems.size()) return nullptr;
  return &state_.navigationItems[std::size_t(state_.currentIndex)];
}

QString HomeShell::currentPage() const {
  const auto* item = currentItem();
  return item ? enumNameText(item->label) : QString();
}

void HomeShell::apply(const NavigationState& next) {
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
    emit itemsChanged();
  }
  if (itemsDiffer || indexDiffers) emit currentIndexChanged();
  if (modeDiffers) emit mobileChanged();
  updateAlive();
}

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

void HomeShell::select(int index) {
  if (!container_ || index < 0 || std::size_t(index) >= state_.navigationItems.size()) return;
  actions::NavigationAction::toPage(*container_, state_.navigationItems[std::size_t(index)].label);
}

void HomeShell::setViewSize(qreal width, qreal height) {
  if (!container_ || width <= 0 || height <= 0) return;
  container_->set(state::viewSizeProvider, QSizeF(width, height));
}

void HomeShell::setSideWidth(qreal width) {
  if (container_) container_->set(state::sideWidthProvider, double(width));
}

}  // namespace qor::home

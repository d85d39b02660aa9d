#include "app/home/home_shell.h"

#include <QVariantMap>

#include "actions/app_actions.h"
#include "actions/view_cells.h"
#include "state/cells/app_state_cells.h"

namespace qor::home {

namespace {
state::Container* gContainer = nullptr;

QString nameOf(PageLabel label) {
  const auto name = enumName(label);
  return QString::fromUtf8(name.data(), qsizetype(name.size()));
}
}  // namespace

void attachContainer(state::Container* container) { gContainer = container; }
state::Container* attachedContainer() { return gContainer; }

HomeShell::HomeShell(QObject* parent) : QObject(parent), container_(gContainer) {
  if (!container_) return;
  watch_ = container_->watch(actions::navigationStateProvider, [this](const NavigationState& s) { apply(s); });
  apply(container_->read(actions::navigationStateProvider));
}

HomeShell::HomeShell(state::Container& container, QObject* parent) : QObject(parent), container_(&container) {
  watch_ = container_->watch(actions::navigationStateProvider, [this](const NavigationState& s) { apply(s); });
  apply(container_->read(actions::navigationStateProvider));
}

QString HomeShell::currentPage() const {
  if (state_.currentIndex < 0 || std::size_t(state_.currentIndex) >= state_.navigationItems.size()) return {};
  return nameOf(state_.navigationItems[std::size_t(state_.currentIndex)].label);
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
      entry[QStringLiteral("page")] = nameOf(item.label);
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

void HomeShell::updateAlive() {
  const QString current = currentPage();
  if (!current.isEmpty()) visited_.insert(current);
  QStringList alive;
  for (const auto& item : state_.navigationItems) {
    const QString page = nameOf(item.label);
    if (page == current || (item.keep && visited_.contains(page))) alive << page;
  }
  // A page that is not kept starts afresh when it is selected again.
  for (const auto& item : state_.navigationItems)
    if (!item.keep && nameOf(item.label) != current) visited_.remove(nameOf(item.label));
  if (alive == alive_) return;
  alive_ = alive;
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

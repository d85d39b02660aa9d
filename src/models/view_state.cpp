#include "models/view_state.h"

#include <QUuid>

namespace qor {

TrayTitleState TrayTitleState::of(const std::vector<Traffic>& traffics, bool showTrayTitle) {
  return TrayTitleState{traffics.empty() ? Traffic{} : traffics.back(), showTrayTitle};
}

int NavigationState::indexOf(const std::vector<NavigationItem>& items, PageLabel pageLabel) {
  int index = 0;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].label == pageLabel) index = int(i);
  return index;
}

NavigationState NavigationState::of(PageLabel pageLabel, std::vector<NavigationItem> items, ViewMode viewMode,
                                    std::optional<QString> locale) {
  const int index = indexOf(items, pageLabel);
  return NavigationState{pageLabel, std::move(items), viewMode, std::move(locale), index};
}

CommonMessage CommonMessage::create(const QString& text, std::optional<MessageActionState> action) {
  return CommonMessage{QUuid::createUuid().toString(QUuid::WithoutBraces), text, std::chrono::seconds(3),
                       std::move(action)};
}

}  // namespace qor

/*
 * Turns the container's settings and tool cells into rows, labels and indexes for the view,
 * keeping no copy of them. Both constructors end in watch(), whose subscriptions only emit
 * signals; the getters then read the cells afresh. A choice travels the other way: chooseLocale()
 * updates the settings cell that watch() observes. Without a container the getters fall back to
 * empty or default values and chooseLocale() does nothing. The scroll offset lives apart, in a map
 * shared by the whole process.
 */
#include "views/tools_menu.h"

#include <algorithm>
#include <map>

#include "actions/view_cells.h"
#include "l10n/app_localizations.h"
#include "l10n/locale.h"
#include "state/cells/settings_cells.h"
#include "state/container.h"

namespace qor::views {

namespace tools {

QStringList localeOptions() { return lang::languageOptions(); }

// Index 0 stands for Default. With the options the header lists, "zh_Hans_TW" splits into three
// parts, loses its script and is looked up as "zh_TW", giving 7, while "fr" matches nothing and
// gives -1.
int markedLocaleOption(const std::optional<QString>& stored) {
  const QStringList parts = stored ? stored->split(u'_') : QStringList{};
  // The empty list is tested first: a missing locale yields it, and the short circuit then keeps
  // `stored` from being dereferenced.
  if (parts.isEmpty() || parts.size() > 3 || stored->isEmpty()) return 0;
  // A locale made of those parts; its text form is language, then the country.
  const QString text = parts.size() == 3 ? parts[0] + u'_' + parts[2] : parts.join(u'_');
  const int at = int(localeOptions().indexOf(text));
  return at > 0 ? at : -1;
}

QString localeLabel(const std::optional<QString>& stored) {
  const auto& l = l10n();
  if (!stored) return l.defaultText();
  const QString own = l.text(*stored);
  return own.isEmpty() ? *stored : own;
}

}  // namespace tools

ToolsMenu::ToolsMenu(QObject* parent) : PageModel(parent) { watch(); }

ToolsMenu::ToolsMenu(state::Container* container, shell::Presenter* presenter, QObject* parent)
    : PageModel(container, presenter, parent) {
  watch();
}

void ToolsMenu::watch() {
  if (!container()) return;
  watches_.push_back(container()->cell(actions::moreToolsSelectorStateProvider).watch([this](const auto&) {
    emit moreItemsChanged();
  }));
  auto& app = container()->cell(state::appSettingProvider);
  // Locale and developer mode are selected as one pair because the properties computed from them
  // share settingsChanged.
  watches_.push_back(app.select([](const AppSettingProps& p) { return std::pair(p.locale, p.developerMode); },
                                std::function<void(const std::pair<std::optional<QString>, bool>&)>(
                                    [this](const auto&) { emit settingsChanged(); })));
}

QVariantList ToolsMenu::moreItems() const {
  QVariantList out;
  if (!container()) return out;
  for (const auto& item : container()->read(actions::moreToolsSelectorStateProvider).navigationItems) {
    out << QVariantMap{{QStringLiteral("label"), enumNameText(item.label)},
                       {QStringLiteral("description"), item.description.value_or(QString())},
                       {QStringLiteral("icon"), item.icon},
                       {QStringLiteral("page"), enumNameText(item.label)}};
  }
  return out;
}

bool ToolsMenu::developerMode() const {
  return container() && container()->read(state::appSettingProvider).developerMode;
}

QString ToolsMenu::localeLabel() const {
  return tools::localeLabel(container() ? container()->read(state::appSettingProvider).locale : std::nullopt);
}

int ToolsMenu::localeIndex() const {
  return tools::markedLocaleOption(container() ? container()->read(state::appSettingProvider).locale : std::nullopt);
}

QString ToolsMenu::optionLabel(int index) const {
  const QStringList options = tools::localeOptions();
  if (index < 0 || index >= options.size()) return {};
  return index == 0 ? l10n().defaultText() : tools::localeLabel(options[index]);
}

void ToolsMenu::chooseLocale(int index) {
  const QStringList options = tools::localeOptions();
  if (!container() || index < 0 || index >= options.size()) return;
  const std::optional<QString> locale = index == 0 ? std::nullopt : std::optional<QString>(options[index]);
  // The lambda holds the local `locale` by reference, so it must run before this method returns.
  container()->update(state::appSettingProvider, [&locale](AppSettingProps p) {
    p.locale = locale;
    return p;
  });
}

namespace {
// The page storage of the run: a scroll position per page key.
std::map<QString, double>& pageOffsets() {
  // Created on first use and kept until the process ends, so an offset outlives the menu object
  // that saved it.
  static std::map<QString, double> offsets;
  return offsets;
}
const QString kToolsKey = QStringLiteral("tools");
}  // namespace

double ToolsMenu::savedOffset() const {
  const auto it = pageOffsets().find(kToolsKey);
  return it == pageOffsets().end() ? 0 : it->second;
}

// Negative positions are stored as the top: -12 becomes 0.
void ToolsMenu::saveOffset(double offset) { pageOffsets()[kToolsKey] = std::max(0.0, offset); }

}  // namespace qor::views

/*
 * Turns the theme page's actions into changes of one shared settings cell and reads that cell
 * again for what the page shows. A setter goes through write(), the cell's watcher emits
 * changed(), and the page then fetches its values anew, so no setting is cached here; only the
 * mark for removal lives in this object. Deleting and resetting ask first and act on a yes.
 * Without a container, reads fall back to defaults and writes do nothing.
 */
#include "views/theme_settings.h"

#include <cmath>

#include "actions/view_cells.h"
#include "base/async.h"
#include "common/theme_ext.h"
#include "kit/color/scheme.h"
#include "kit/state/color_cells.h"
#include "l10n/app_localizations.h"
#include "state/cells/settings_cells.h"
#include "state/container.h"
#include "views/tip_message.h"

namespace qor::views {

namespace theme {

// A width of 360 gives 3.75, so 4 columns; 200 gives 2.08, so the minimum of 3 holds.
int columns(double width) { return std::max(3, int(std::ceil(width / 96.0))); }

double tileSide(double width) {
  const int n = columns(width);
  // The gaps lie only between tiles, one fewer than the columns: a width of 360 leaves (360 - 48)
  // / 4 = 78.
  return (width - (n - 1) * 16.0) / n;
}

ThemeProps withoutColor(ThemeProps props, Argb marked) {
  auto& list = props.primaryColors;
  if (auto it = std::find(list.begin(), list.end(), marked); it != list.end()) list.erase(it);
  // Tested after the erase, so deleting the factory colour itself does not fall back to it unless
  // the palette holds it a second time. An unset seed equals no colour and stays unset.
  if (props.primaryColor == marked) {
    const bool factoryLeft = std::find(list.begin(), list.end(), kFactoryPrimaryColor) != list.end();
    props.primaryColor = factoryLeft ? std::optional<Argb>(kFactoryPrimaryColor) : std::nullopt;
  }
  return props;
}

ThemeProps reset(ThemeProps props) {
  props.primaryColor = kFactoryPrimaryColor;
  props.primaryColors.assign(kFactoryPrimaryColors.begin(), kFactoryPrimaryColors.end());
  props.schemeVariant = DynamicSchemeVariant::content;
  return props;
}

// Rounded, not cut: 1.15 * 100 falls just under 115 in floating point and would otherwise show as
// 114%.
QString percent(double scale) { return QString::number(std::lround(scale * 100)) + u'%'; }

}  // namespace theme

ThemeSettings::ThemeSettings(QObject* parent) : PageModel(parent) { watch(); }

ThemeSettings::ThemeSettings(state::Container* container, shell::Presenter* presenter, QObject* parent)
    : PageModel(container, presenter, parent) {
  watch();
}

void ThemeSettings::watch() {
  auto* c = container();
  if (!c) return;
  watches_.push_back(c->cell(state::themeSettingProvider).watch([this](const ThemeProps&) { emit changed(); }));
  // The effective colour needs its own watcher: on the factory theme current() reads it, so the
  // selected tile can change while the settings stay the same.
  watches_.push_back(c->cell(actions::effectivePrimaryColorProvider).watch([this](const auto&) { emit changed(); }));
}

ThemeProps ThemeSettings::props() const {
  return container() ? container()->read(state::themeSettingProvider) : ThemeProps{};
}

// `change` gets the cell's present value and edits it in place, so the fields it leaves alone keep
// what they hold.
void ThemeSettings::write(const std::function<void(ThemeProps&)>& change) {
  if (!container()) return;
  container()->update(state::themeSettingProvider, [&change](ThemeProps p) {
    change(p);
    return p;
  });
}

QString ThemeSettings::themeMode() const { return enumNameText(props().themeMode); }

void ThemeSettings::setThemeMode(const QString& mode) {
  // An unknown name writes nothing and the present mode stays.
  if (const auto m = enumFromName<ThemeMode>(mode.toStdString())) write([&](ThemeProps& p) { p.themeMode = *m; });
}

bool ThemeSettings::pureBlack() const { return props().pureBlack; }
void ThemeSettings::setPureBlack(bool on) {
  write([on](ThemeProps& p) { p.pureBlack = on; });
}

bool ThemeSettings::textScaleEnabled() const { return props().textScale.enable; }
void ThemeSettings::setTextScaleEnabled(bool on) {
  write([on](ThemeProps& p) { p.textScale.enable = on; });
}

double ThemeSettings::textScale() const { return props().textScale.scale; }
void ThemeSettings::setTextScale(double scale) {
  // The slider ignores input while scaling is off.
  if (!textScaleEnabled()) return;
  scale = std::clamp(scale, 0.8, 1.4);
  write([scale](ThemeProps& p) { p.textScale.scale = scale; });
}

QString ThemeSettings::schemeVariant() const { return enumNameText(props().schemeVariant); }

void ThemeSettings::setSchemeVariant(const QString& variant) {
  if (const auto v = enumFromName<DynamicSchemeVariant>(variant.toStdString()))
    write([&](ThemeProps& p) { p.schemeVariant = *v; });
}

QStringList ThemeSettings::schemeVariants() const {
  QStringList out;
  for (const auto& e : enumEntries<DynamicSchemeVariant>()) out << enumNameText(e.value);
  return out;
}

QVariantList ThemeSettings::colors() const {
  QVariantList out;
  for (Argb c : props().primaryColors) out << QColor::fromRgba(c);
  return out;
}

bool ThemeSettings::factory() const { return isFactoryTheme(props()); }

// On the factory theme the colour in effect counts, not the stored seed. None means the system
// colour is the seed.
std::optional<Argb> ThemeSettings::current() const {
  const ThemeProps p = props();
  if (isFactoryTheme(p) && container()) return container()->read(actions::effectivePrimaryColorProvider);
  return p.primaryColor;
}

int ThemeSettings::currentIndex() const {
  const auto c = current();
  if (!c) return -1;
  const auto& list = props().primaryColors;
  const auto it = std::find(list.begin(), list.end(), *c);
  // A seed that is not in the palette selects no tile, which differs from having no seed at all
  // (-1).
  return it == list.end() ? -2 : int(it - list.begin());
}

void ThemeSettings::chooseColor(int index) {
  // Removal mode ends even when the index is refused below.
  endRemoval();
  const auto list = props().primaryColors;
  if (index >= int(list.size()) || index < -1) return;
  const std::optional<Argb> seed = index < 0 ? std::nullopt : std::optional<Argb>(list[std::size_t(index)]);
  write([&seed](ThemeProps& p) { p.primaryColor = seed; });
}

void ThemeSettings::mark(int index) {
  // Anything outside the palette, the system tile's -1 included, becomes -1, which is how
  // endRemoval() clears the mark through here.
  const int next = index >= 0 && index < int(props().primaryColors.size()) ? index : -1;
  if (next == marked_) return;
  marked_ = next;
  emit markedChanged();
}

void ThemeSettings::endRemoval() { mark(-1); }

void ThemeSettings::deleteMarked() {
  const auto list = props().primaryColors;
  // Checked again because the palette or the mark may have changed while the question was open.
  if (marked_ < 0 || marked_ >= int(list.size())) return;
  const Argb colour = list[std::size_t(marked_)];
  write([colour](ThemeProps& p) { p = theme::withoutColor(std::move(p), colour); });
  endRemoval();
}

void ThemeSettings::resetNow() {
  write([](ThemeProps& p) { p = theme::reset(std::move(p)); });
}

void ThemeSettings::confirmThen(QString text, void (ThemeSettings::*then)()) {
  // The text is moved into the coroutine, since it has to last beyond this call.
  spawn([this, text = std::move(text), then](view::Alive alive) -> QCoro::Task<> {
    // Named before the await: this compiler mislays braced temporaries in coroutine frames.
    auto request = tipMessage(text);
    const auto answer = co_await message(std::move(request));
    // `alive` is tested first: the page may be gone once the answer comes, and `this` must not be
    // used then. An answer other than true does nothing.
    if (alive && answer == true) (this->*then)();
  });
}

void ThemeSettings::requestDelete() {
  const auto& l = l10n();
  confirmThen(l.deleteTip(l.colorSchemes()), &ThemeSettings::deleteMarked);
}

void ThemeSettings::requestReset() { confirmThen(l10n().resetTip(), &ThemeSettings::resetNow); }

bool ThemeSettings::addColor(const QColor& color) {
  // Made opaque before the search, so a half transparent #1976D2 counts as the same colour as the
  // opaque one in the palette.
  const Argb argb = color.rgb() | 0xFF000000u;
  const auto list = props().primaryColors;
  if (std::find(list.begin(), list.end(), argb) != list.end()) {
    const auto& l = l10n();
    notify(l.existsTip(l.colorSchemes()));
    return false;
  }
  // Appended at the end, so existing indices, a marked one included, keep their colour. The new
  // colour does not become the seed.
  write([argb](ThemeProps& p) { p.primaryColors.push_back(argb); });
  return true;
}

QColor ThemeSettings::startColor() const {
  // The factory colour remains only when there is neither a seed nor a container to ask for the
  // system accent.
  Argb seed = kFactoryPrimaryColor;
  if (const auto c = current())
    seed = *c;
  else if (container())
    seed = container()->read(kit::systemAccentColorProvider);
  return QColor::fromRgb(seed | 0xFF000000u);
}

QVariantList ThemeSettings::preview(int index, bool dark) const {
  const ThemeProps p = props();
  Argb seed = container() ? container()->read(kit::systemAccentColorProvider) : kFactoryPrimaryColor;
  // An index outside the palette keeps the system accent, just as -1 does.
  if (index >= 0 && index < int(p.primaryColors.size())) seed = p.primaryColors[std::size_t(index)];
  const auto scheme = kit::generateColorScheme(seed, p.schemeVariant, dark ? Brightness::dark : Brightness::light);
  return {QColor::fromRgba(scheme.primary), QColor::fromRgba(scheme.secondary), QColor::fromRgba(scheme.tertiary)};
}

// HexRgb leaves out the alpha, and name() gives lower case digits, hence the upper casing.
QString ThemeSettings::hex(const QColor& color) const { return color.name(QColor::HexRgb).toUpper(); }

QColor ThemeSettings::primaryOf(const QColor& seed, bool dark) const {
  // Uses the stored variant, so the same seed can give another primary after the variant changes.
  const auto scheme = kit::generateColorScheme(seed.rgb() | 0xFF000000u, props().schemeVariant,
                                               dark ? Brightness::dark : Brightness::light);
  return QColor::fromRgba(scheme.primary);
}

}  // namespace qor::views

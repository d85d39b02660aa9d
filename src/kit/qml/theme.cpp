/*
 * Turns the theme settings, the platform brightness and the accent and remote colours into the
 * scheme, fonts and measured heights that pages read. Attached to a container, it takes its inputs
 * from cells and its setters write to those cells; unattached, it works from its own members. Both
 * ways meet in rebuild(), which makes the scheme, sets the text scale, empties the caches and then
 * signals. Line heights and derived colours are worked out on first read and kept until the next
 * rebuild.
 */
#include "kit/qml/theme.h"

#include <array>
#include <cmath>

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QJSEngine>
#include <QTextLayout>

#include "common/num_ext.h"
#include "kit/color/color_ext.h"
#include "kit/state/color_cells.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/settings_cells.h"

namespace qor::kit {

namespace {
// Indexed by the numeric value of TextRole, so the rows must keep the order of that enum, and a
// new role needs its row at the same place. TextRole::titleMedium is 7, which picks {16, 500}: 16
// pixels at weight 500.
constexpr std::array<TextRoleStyle, 15> kTypeScale = {{
    {57, 400},  // displayLarge
    {45, 400},  // displayMedium
    {36, 400},  // displaySmall
    {32, 400},  // headlineLarge
    {28, 400},  // headlineMedium
    {24, 400},  // headlineSmall
    {22, 400},  // titleLarge
    {16, 500},  // titleMedium
    {14, 500},  // titleSmall
    {14, 500},  // labelLarge
    {12, 500},  // labelMedium
    {11, 500},  // labelSmall
    {16, 400},  // bodyLarge
    {14, 400},  // bodyMedium
    {12, 400},  // bodySmall
}};

// The length is passed along, so the name need not end in a null character.
QString nameOf(auto value) {
  const auto n = enumName(value);
  return QString::fromUtf8(n.data(), qsizetype(n.size()));
}
}  // namespace

TextRoleStyle textRoleStyle(TextRole role) { return kTypeScale[std::size_t(role)]; }

Theme::Theme(QObject* parent) : QObject(parent) {}

Theme* Theme::instance() {
  // Made on the first call and not deleted here, so C++ callers and QML engines may keep the
  // pointer.
  static Theme* theme = new Theme();
  return theme;
}

Theme* Theme::create(QQmlEngine*, QJSEngine*) {
  Theme* t = instance();
  // Without this the engine could take the object as its own and delete it on shutdown, leaving
  // instance() with a dangling pointer.
  QJSEngine::setObjectOwnership(t, QJSEngine::CppOwnership);
  return t;
}

void Theme::attach(state::Container& container) {
  // Leaves the earlier container first, so its cells can no longer overwrite the settings copied
  // below.
  detach();
  container_ = &container;
  auto& themeCell = container.cell(state::themeSettingProvider);
  auto& brightnessCell = container.cell(state::systemBrightnessProvider);
  // The current values are copied by hand, so the rebuild at the end already works from this
  // container's settings.
  settings_ = themeCell.get();
  platform_ = brightnessCell.get();
  subscriptions_.push_back(themeCell.watch([this](const ThemeProps& p) {
    settings_ = p;
    rebuild();
  }));
  subscriptions_.push_back(brightnessCell.watch([this](const Brightness& b) {
    platform_ = b;
    rebuild();
  }));
  // The container may go first (tests make one each): then forget it.
  containerGone_ = connect(&themeCell, &QObject::destroyed, this, [this] { detach(); });
  rebuild();
}

// Keeps settings_, platform_ and the last scheme and emits nothing, so pages go on showing the
// same colours until something rebuilds.
void Theme::detach() {
  disconnect(containerGone_);
  schemeSubscription_ = state::Subscription();
  // Cleared so that the next attached rebuild fetches the cell from its own container, even when
  // the brightness is the same.
  schemeCell_ = nullptr;
  subscriptions_.clear();
  container_ = nullptr;
}

void Theme::setSystemAccent(Argb accent) {
  // Kept here as well as in the cell, because after a detach the unattached branches of rebuild()
  // and seedColor() read it.
  accent_ = accent;
  if (container_)
    container_->set(systemAccentColorProvider, accent);
  else
    rebuild();
}

void Theme::setRemoteColor(std::optional<Argb> color) {
  remote_ = color;
  if (container_)
    container_->set(remotePrimaryColorProvider, color);
  else
    rebuild();
}

void Theme::rebuild() {
  const Brightness brightness = themeBrightness(settings_.themeMode, platform_);
  ColorScheme scheme;
  if (container_) {
    // The scheme of the current brightness comes from its generated-scheme cell,
    // which follows the seed, the variant and the accent colour by itself.
    if (!schemeCell_ || schemeBrightness_ != brightness) {
      // Reached on the first attached rebuild and when the brightness flips. A settings change
      // within one brightness goes on using the cell already watched.
      auto& cell = container_->cell(genColorSchemeProvider, ColorSchemeRequest{brightness, std::nullopt, false});
      schemeSubscription_ = cell.watch([this](const ColorScheme&) { rebuild(); });
      schemeCell_ = &cell;
      schemeBrightness_ = brightness;
    }
    scheme = schemeCell_->get();
  } else {
    scheme =
        genColorScheme(settings_, brightness, std::nullopt, false, effectivePrimaryColor(settings_, remote_), accent_);
  }
  // Works on the local copy, so the scheme held by the cell stays as generated. Light schemes skip
  // this step whatever the setting says.
  if (brightness == Brightness::dark) scheme = toPureBlack(scheme, settings_.pureBlack);
  scale_ = qor::kit::textScaleFactor(settings_.textScale);
  // ap() and mAp() read the factor from NumExt and font() reads scale_, so both are set before
  // anyone is signalled.
  NumExt::setTextScaleFactor(scale_);
  // A rebuild drops every cached height and colour.
  heights_.clear();
  derived_.clear();
  measured_ = 0;
  // Emits at once when the colours differ. The caches are emptied before it, or a handler reading
  // a derived colour would get the old one.
  colors_.setScheme(scheme);
  built_ = true;
  emit changed();
}

// The effective primary colour wins, and the system accent stands in when there is none.
QColor Theme::seedColor() const {
  if (container_) {
    const auto seed = container_->read(effectivePrimaryColorProvider);
    return QColor::fromRgba(seed ? *seed : container_->read(systemAccentColorProvider));
  }
  const auto seed = effectivePrimaryColor(settings_, remote_);
  return QColor::fromRgba(seed ? *seed : accent_);
}

QString Theme::schemeVariant() const { return nameOf(settings_.schemeVariant); }
QString Theme::themeMode() const { return nameOf(settings_.themeMode); }

QString Theme::fontFamily() const { return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family(); }

QFont Theme::font(TextRole role) const {
  const TextRoleStyle style = textRoleStyle(role);
  QFont f(fontFamily());
  // Rounded to whole pixels, and at least 1 because Qt refuses a pixel size of zero. bodyMedium at
  // a scale of 1.15 gives 14 * 1.15 = 16.1, so 16.
  f.setPixelSize(std::max(1, int(std::lround(style.pixelSize * scale_))));
  f.setWeight(QFont::Weight(style.weight));
  return f;
}

QSizeF Theme::computeTextSize(const QString& text, const QFont& font, int maxLines) const {
  QTextLayout layout(text, font);
  QTextOption option;
  option.setTextDirection(Qt::LeftToRight);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  qreal width = 0, height = 0;
  int lines = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(1e6);  // unbounded: only explicit breaks wrap
    width = std::max(width, line.naturalTextWidth());
    height += line.height();
    // The limit is tested after the line has been added, so maxLines 1 measures exactly one line.
    // At 0 the first test fails and lines are not counted.
    if (maxLines > 0 && ++lines >= maxLines) break;
  }
  layout.endLayout();
  return QSizeF(width, height);
}

// The cache goes by key alone and ignores the role on a hit, so each role needs a key of its own.
qreal Theme::lineHeight(const QString& key, TextRole role) const {
  if (auto it = heights_.find(key); it != heights_.end()) return it->second;
  ++measured_;
  const qreal h = computeTextSize(QStringLiteral("X"), font(role)).height();
  heights_.emplace(key, h);
  return h;
}

// `build` is a plain function pointer and cannot capture anything. Its result should depend on the
// scheme alone, since only a rebuild clears the cache.
QColor Theme::cachedColor(const QString& key, Argb (*build)(const ColorScheme&)) const {
  if (auto it = derived_.find(key); it != derived_.end()) return it->second;
  const QColor c = QColor::fromRgba(build(scheme()));
  derived_.emplace(key, c);
  return c;
}

QColor Theme::darken2SecondaryContainer() const {
  return cachedColor(QStringLiteral("darken2SecondaryContainer"),
                     [](const ColorScheme& s) { return ColorExt::blendDarken(s.secondaryContainer, 0.2, s.isDark()); });
}

QColor Theme::darken3PrimaryContainer() const {
  return cachedColor(QStringLiteral("darken3PrimaryContainer"),
                     [](const ColorScheme& s) { return ColorExt::blendDarken(s.primaryContainer, 0.3, s.isDark()); });
}

qreal Theme::ap(qreal x) const { return NumExt::ap(x); }
qreal Theme::mAp(qreal x) const { return NumExt::mAp(x); }

// Unattached, `fn` edits settings_ in place. Attached, it edits a copy that goes to the cell, and
// settings_ follows through the watcher set in attach().
template <class F>
void Theme::updateSettings(F&& fn) {
  if (!container_) {
    fn(settings_);
    rebuild();
    return;
  }
  container_->update(state::themeSettingProvider, [&](const ThemeProps& old) {
    ThemeProps next = old;
    fn(next);
    return next;
  });
}

void Theme::setThemeMode(const QString& mode) {
  // An unknown name changes nothing and triggers no rebuild.
  if (auto m = enumFromName<ThemeMode>(mode.toStdString())) updateSettings([&](ThemeProps& p) { p.themeMode = *m; });
}

void Theme::setSchemeVariant(const QString& variant) {
  if (auto v = enumFromName<DynamicSchemeVariant>(variant.toStdString()))
    updateSettings([&](ThemeProps& p) { p.schemeVariant = *v; });
}

void Theme::setPrimaryColor(const QColor& color) {
  updateSettings([&](ThemeProps& p) { p.primaryColor = Argb(color.rgba()); });
}

void Theme::setPureBlack(bool on) {
  updateSettings([&](ThemeProps& p) { p.pureBlack = on; });
}

}  // namespace qor::kit

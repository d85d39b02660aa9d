#pragma once
// The theme page's fields and rules: the theme mode, the seed colour among the
// palette the user keeps (with removal mode), the scheme variant, pure black and the
// text scale. Every change replaces one field of the theme settings; the window's
// theme follows the cell. Colours added from the wheel are stored opaque.

#include <optional>

#include <QColor>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "models/config.h"
#include "state/cell.h"
#include "view/page_model.h"

namespace qor::state {
class Container;
}

namespace qor::views {

namespace theme {
// Tiles a row: at least 3, else the width over 96 rounded up.
int columns(double width);
// A tile's side for that many columns with gaps of 16.
double tileSide(double width);
// The settings after deleting `marked`: its first occurrence leaves the palette; a
// current seed equal to it falls back to the factory colour when the palette still
// holds it, else to none (the system colour).
ThemeProps withoutColor(ThemeProps props, Argb marked);
// The settings after a reset: factory seed, palette and variant; the rest kept.
ThemeProps reset(ThemeProps props);
// "80%" for 0.8.
QString percent(double scale);
}  // namespace theme

class ThemeSettings : public qor::view::PageModel {
  Q_OBJECT
  QML_ELEMENT
  // "system", "light" or "dark".
  Q_PROPERTY(QString themeMode READ themeMode WRITE setThemeMode NOTIFY changed)
  Q_PROPERTY(bool pureBlack READ pureBlack WRITE setPureBlack NOTIFY changed)
  Q_PROPERTY(bool textScaleEnabled READ textScaleEnabled WRITE setTextScaleEnabled NOTIFY changed)
  Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY changed)
  Q_PROPERTY(QString textScalePercent READ textScalePercent NOTIFY changed)
  // The variant's name ("content") and the message key of its label ("contentScheme").
  Q_PROPERTY(QString schemeVariant READ schemeVariant WRITE setSchemeVariant NOTIFY changed)
  Q_PROPERTY(QString schemeVariantKey READ schemeVariantKey NOTIFY changed)
  Q_PROPERTY(QStringList schemeVariants READ schemeVariants CONSTANT)
  // The palette's colours in order.
  Q_PROPERTY(QVariantList colors READ colors NOTIFY changed)
  Q_PROPERTY(bool factory READ factory NOTIFY changed)
  // The tile shown selected: -1 the system tile, a palette index, or -2 none.
  Q_PROPERTY(int currentIndex READ currentIndex NOTIFY changed)
  // The palette index marked for removal, -1 while not in removal mode.
  Q_PROPERTY(int markedIndex READ markedIndex NOTIFY markedChanged)

 public:
  explicit ThemeSettings(QObject* parent = nullptr);
  explicit ThemeSettings(state::Container* container, shell::Presenter* presenter = nullptr, QObject* parent = nullptr);

  QString themeMode() const;
  void setThemeMode(const QString& mode);
  bool pureBlack() const;
  void setPureBlack(bool on);
  bool textScaleEnabled() const;
  void setTextScaleEnabled(bool on);
  double textScale() const;
  void setTextScale(double scale);
  QString textScalePercent() const { return theme::percent(textScale()); }
  QString schemeVariant() const;
  void setSchemeVariant(const QString& variant);
  QString schemeVariantKey() const { return schemeVariant() + QStringLiteral("Scheme"); }
  QStringList schemeVariants() const;
  QVariantList colors() const;
  bool factory() const;
  int currentIndex() const;
  int markedIndex() const { return marked_; }

  // A tap on a tile (-1 the system tile): ends removal mode and makes it the seed.
  Q_INVOKABLE void chooseColor(int index);
  // A long press: marks a palette colour (the system tile marks nothing).
  Q_INVOKABLE void mark(int index);
  Q_INVOKABLE void endRemoval();
  // Asks, then removes the marked colour; declining keeps removal mode.
  Q_INVOKABLE void requestDelete();
  // False (and a notice) when the palette holds the colour already; it is stored opaque.
  Q_INVOKABLE bool addColor(const QColor& color);
  // Asks, then restores the factory seed, palette and variant.
  Q_INVOKABLE void requestReset();
  // The seed a new wheel starts from: the current seed, opaque.
  Q_INVOKABLE QColor startColor() const;
  // A tile's preview {primary, secondary, tertiary} of the scheme of its seed
  // (-1: the system colour) in the current brightness and variant.
  Q_INVOKABLE QVariantList preview(int index, bool dark) const;
  // The hex text of a colour ("#1976D2") and the primary of the scheme it gives.
  Q_INVOKABLE QString hex(const QColor& color) const;
  Q_INVOKABLE QColor primaryOf(const QColor& seed, bool dark) const;

  // Removal without asking (what a confirmation runs).
  void deleteMarked();
  void resetNow();

 signals:
  void changed();
  void markedChanged();

 private:
  ThemeProps props() const;
  void write(const std::function<void(ThemeProps&)>& change);
  std::optional<Argb> current() const;
  void watch();
  // Asks `text`; `then` runs on a confirmation while the page stands.
  void confirmThen(QString text, void (ThemeSettings::*then)());

  int marked_ = -1;
  std::vector<state::Subscription> watches_;
};

}  // namespace qor::views

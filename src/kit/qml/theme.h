#pragma once
// The theme as every page reads it (QML singleton `Theme`): the colour scheme of
// the theme settings, the type scale, the cached line heights and derived colours,
// and the spacing metrics. It follows the theme settings cell and the platform
// brightness live once attached to the state container.

#include <map>
#include <optional>

#include <QColor>
#include <QFont>
#include <QObject>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include "kit/color/theme_rules.h"
#include "kit/qml/scheme_colors.h"
#include "state/cell.h"

class QQmlEngine;
class QJSEngine;

namespace qor::state {
class Container;
}

namespace qor::kit {

enum class TextRole {
  displayLarge,
  displayMedium,
  displaySmall,
  headlineLarge,
  headlineMedium,
  headlineSmall,
  titleLarge,
  titleMedium,
  titleSmall,
  labelLarge,
  labelMedium,
  labelSmall,
  bodyLarge,
  bodyMedium,
  bodySmall
};

struct TextRoleStyle {
  int pixelSize;
  int weight;
};
// The type scale at a text scale factor of 1.
TextRoleStyle textRoleStyle(TextRole role);

class Theme : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(qor::kit::SchemeColors* colors READ colors CONSTANT)
  Q_PROPERTY(bool dark READ dark NOTIFY changed)
  Q_PROPERTY(bool pureBlack READ pureBlack NOTIFY changed)
  Q_PROPERTY(QColor seedColor READ seedColor NOTIFY changed)
  Q_PROPERTY(QString schemeVariant READ schemeVariant NOTIFY changed)
  Q_PROPERTY(QString themeMode READ themeMode NOTIFY changed)
  Q_PROPERTY(qreal textScaleFactor READ textScaleFactor NOTIFY changed)
  Q_PROPERTY(QColor darken2SecondaryContainer READ darken2SecondaryContainer NOTIFY changed)
  Q_PROPERTY(QColor darken3PrimaryContainer READ darken3PrimaryContainer NOTIFY changed)
  Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
  Q_PROPERTY(QString monoFamily READ monoFamily CONSTANT)
  Q_PROPERTY(QString iconFamily READ iconFamily CONSTANT)
  Q_PROPERTY(QString emojiFamily READ emojiFamily CONSTANT)
  // Spacing and corner metrics.
  Q_PROPERTY(qreal gapXs READ gapXs CONSTANT)
  Q_PROPERTY(qreal gapS READ gapS CONSTANT)
  Q_PROPERTY(qreal gapM READ gapM CONSTANT)
  Q_PROPERTY(qreal gapL READ gapL CONSTANT)
  Q_PROPERTY(qreal gapXl READ gapXl CONSTANT)
  Q_PROPERTY(qreal radiusS READ radiusS CONSTANT)
  Q_PROPERTY(qreal radiusM READ radiusM CONSTANT)
  Q_PROPERTY(qreal radiusL READ radiusL CONSTANT)
  Q_PROPERTY(qreal radiusXl READ radiusXl CONSTANT)
  Q_PROPERTY(qreal iconSize READ iconSize CONSTANT)
  Q_PROPERTY(QFont displayLarge READ displayLarge NOTIFY changed)
  Q_PROPERTY(QFont displayMedium READ displayMedium NOTIFY changed)
  Q_PROPERTY(QFont displaySmall READ displaySmall NOTIFY changed)
  Q_PROPERTY(QFont headlineLarge READ headlineLarge NOTIFY changed)
  Q_PROPERTY(QFont headlineMedium READ headlineMedium NOTIFY changed)
  Q_PROPERTY(QFont headlineSmall READ headlineSmall NOTIFY changed)
  Q_PROPERTY(QFont titleLarge READ titleLarge NOTIFY changed)
  Q_PROPERTY(QFont titleMedium READ titleMedium NOTIFY changed)
  Q_PROPERTY(QFont titleSmall READ titleSmall NOTIFY changed)
  Q_PROPERTY(QFont labelLarge READ labelLarge NOTIFY changed)
  Q_PROPERTY(QFont labelMedium READ labelMedium NOTIFY changed)
  Q_PROPERTY(QFont labelSmall READ labelSmall NOTIFY changed)
  Q_PROPERTY(QFont bodyLarge READ bodyLarge NOTIFY changed)
  Q_PROPERTY(QFont bodyMedium READ bodyMedium NOTIFY changed)
  Q_PROPERTY(QFont bodySmall READ bodySmall NOTIFY changed)
  Q_PROPERTY(qreal bodyMediumHeight READ bodyMediumHeight NOTIFY changed)
  Q_PROPERTY(qreal bodySmallHeight READ bodySmallHeight NOTIFY changed)
  Q_PROPERTY(qreal labelSmallHeight READ labelSmallHeight NOTIFY changed)
  Q_PROPERTY(qreal titleMediumHeight READ titleMediumHeight NOTIFY changed)
  Q_PROPERTY(qreal titleSmallHeight READ titleSmallHeight NOTIFY changed)

 public:
  static Theme* instance();
  static Theme* create(QQmlEngine*, QJSEngine*);

  // Follow the theme settings and the platform brightness of this container; the
  // previous container, if any, is left.
  void attach(state::Container& container);
  void detach();
  // The platform's accent colour and the remote configuration's colour; with a
  // container they go to its colour cells.
  void setSystemAccent(Argb accent);
  void setRemoteColor(std::optional<Argb> color);

  SchemeColors* colors() {
    ensureBuilt();
    return &colors_;
  }
  const ColorScheme& scheme() const {
    ensureBuilt();
    return colors_.scheme();
  }
  bool dark() const {
    ensureBuilt();
    return colors_.dark();
  }
  bool pureBlack() const { return settings_.pureBlack; }
  QColor seedColor() const;
  QString schemeVariant() const;
  QString themeMode() const;
  qreal textScaleFactor() const { return scale_; }
  QColor darken2SecondaryContainer() const;
  QColor darken3PrimaryContainer() const;
  QString fontFamily() const;
  QString monoFamily() const { return QStringLiteral("JetBrains Mono"); }
  QString iconFamily() const { return QStringLiteral("Material Icons"); }     // not user text: a font's name
  QString emojiFamily() const { return QStringLiteral("Noto Color Emoji"); }  // not user text: a font's name
  qreal gapXs() const { return 4; }
  qreal gapS() const { return 8; }
  qreal gapM() const { return 12; }
  qreal gapL() const { return 16; }
  qreal gapXl() const { return 24; }
  qreal radiusS() const { return 8; }
  qreal radiusM() const { return 12; }
  qreal radiusL() const { return 16; }
  qreal radiusXl() const { return 28; }
  qreal iconSize() const { return 24; }

  QFont font(TextRole role) const;
  QFont displayLarge() const { return font(TextRole::displayLarge); }
  QFont displayMedium() const { return font(TextRole::displayMedium); }
  QFont displaySmall() const { return font(TextRole::displaySmall); }
  QFont headlineLarge() const { return font(TextRole::headlineLarge); }
  QFont headlineMedium() const { return font(TextRole::headlineMedium); }
  QFont headlineSmall() const { return font(TextRole::headlineSmall); }
  QFont titleLarge() const { return font(TextRole::titleLarge); }
  QFont titleMedium() const { return font(TextRole::titleMedium); }
  QFont titleSmall() const { return font(TextRole::titleSmall); }
  QFont labelLarge() const { return font(TextRole::labelLarge); }
  QFont labelMedium() const { return font(TextRole::labelMedium); }
  QFont labelSmall() const { return font(TextRole::labelSmall); }
  QFont bodyLarge() const { return font(TextRole::bodyLarge); }
  QFont bodyMedium() const { return font(TextRole::bodyMedium); }
  QFont bodySmall() const { return font(TextRole::bodySmall); }
  qreal bodyMediumHeight() const { return lineHeight(QStringLiteral("bodyMediumHeight"), TextRole::bodyMedium); }
  qreal bodySmallHeight() const { return lineHeight(QStringLiteral("bodySmallHeight"), TextRole::bodySmall); }
  qreal labelSmallHeight() const { return lineHeight(QStringLiteral("labelSmallHeight"), TextRole::labelSmall); }
  qreal titleMediumHeight() const { return lineHeight(QStringLiteral("titleMediumHeight"), TextRole::titleMedium); }
  qreal titleSmallHeight() const { return lineHeight(QStringLiteral("titleSmallHeight"), TextRole::titleSmall); }

  // The laid-out size of a text in a font, unbounded width; maxLines 0 means none.
  Q_INVOKABLE QSizeF computeTextSize(const QString& text, const QFont& font, int maxLines = 0) const;
  // Sizes that follow the text scale: by half its departure from 1; mAp never grows.
  Q_INVOKABLE qreal ap(qreal x) const;
  Q_INVOKABLE qreal mAp(qreal x) const;

  // Changes of the theme settings cell (the theme page's and the gallery's writes).
  Q_INVOKABLE void setThemeMode(const QString& mode);
  Q_INVOKABLE void setSchemeVariant(const QString& variant);
  Q_INVOKABLE void setPrimaryColor(const QColor& color);
  Q_INVOKABLE void setPureBlack(bool on);

  // How many line heights were measured since the last rebuild (tests).
  int measureCount() const { return measured_; }

 signals:
  void changed();

 private:
  explicit Theme(QObject* parent = nullptr);
  void rebuild();
  // The application attaches its container before any colour is read, so the
  // scheme of the defaults is made only when something reads it unattached.
  void ensureBuilt() const {
    if (!built_) const_cast<Theme*>(this)->rebuild();
  }
  qreal lineHeight(const QString& key, TextRole role) const;
  QColor cachedColor(const QString& key, Argb (*build)(const ColorScheme&)) const;
  template <class F>
  void updateSettings(F&& fn);

  SchemeColors colors_;
  state::Container* container_ = nullptr;
  std::vector<state::Subscription> subscriptions_;
  QMetaObject::Connection containerGone_;
  ThemeProps settings_;
  Brightness platform_ = Brightness::dark;
  Argb accent_ = kFactoryPrimaryColor;
  std::optional<Argb> remote_;
  double scale_ = 1.0;
  bool built_ = false;
  state::Cell<ColorScheme>* schemeCell_ = nullptr;
  state::Subscription schemeSubscription_;
  Brightness schemeBrightness_ = Brightness::light;
  mutable std::map<QString, qreal> heights_;
  mutable std::map<QString, QColor> derived_;
  mutable int measured_ = 0;
};

}  // namespace qor::kit

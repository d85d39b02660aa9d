/*
 * Holds one ColorScheme value and shows its roles to QML as read-only QColor properties. Theme
 * owns the object as a member and hands out a pointer to it, and Theme::rebuild puts each newly
 * made scheme in through setScheme. The getters convert the stored number on every read, so no
 * converted colour is kept here that could go stale. One assignment therefore switches all roles
 * together, and one signal makes the bindings read again.
 */
#pragma once
// The colours of the current scheme as QML reads them: `Theme.colors.primary`.
// One object for the life of the theme; `changed` tells every binding at once.

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "kit/color/scheme.h"

namespace qor::kit {

// A role needs a Q_PROPERTY and a getter here that reads its field of ColorScheme. NOTIFY changed
// belongs on every property: without it a binding would keep the colour it first read, since the
// object itself stays the same when the scheme changes. No property has a WRITE, so QML cannot
// alter a single role, and a new colour has to come as a whole scheme.
class SchemeColors : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The theme owns its colours")
  Q_PROPERTY(QColor primary READ primary NOTIFY changed)
  Q_PROPERTY(QColor onPrimary READ onPrimary NOTIFY changed)
  Q_PROPERTY(QColor primaryContainer READ primaryContainer NOTIFY changed)
  Q_PROPERTY(QColor onPrimaryContainer READ onPrimaryContainer NOTIFY changed)
  Q_PROPERTY(QColor inversePrimary READ inversePrimary NOTIFY changed)
  Q_PROPERTY(QColor secondary READ secondary NOTIFY changed)
  Q_PROPERTY(QColor onSecondary READ onSecondary NOTIFY changed)
  Q_PROPERTY(QColor secondaryContainer READ secondaryContainer NOTIFY changed)
  Q_PROPERTY(QColor onSecondaryContainer READ onSecondaryContainer NOTIFY changed)
  Q_PROPERTY(QColor tertiary READ tertiary NOTIFY changed)
  Q_PROPERTY(QColor onTertiary READ onTertiary NOTIFY changed)
  Q_PROPERTY(QColor tertiaryContainer READ tertiaryContainer NOTIFY changed)
  Q_PROPERTY(QColor onTertiaryContainer READ onTertiaryContainer NOTIFY changed)
  Q_PROPERTY(QColor error READ error NOTIFY changed)
  Q_PROPERTY(QColor onError READ onError NOTIFY changed)
  Q_PROPERTY(QColor errorContainer READ errorContainer NOTIFY changed)
  Q_PROPERTY(QColor onErrorContainer READ onErrorContainer NOTIFY changed)
  Q_PROPERTY(QColor surface READ surface NOTIFY changed)
  Q_PROPERTY(QColor onSurface READ onSurface NOTIFY changed)
  Q_PROPERTY(QColor surfaceVariant READ surfaceVariant NOTIFY changed)
  Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariant NOTIFY changed)
  Q_PROPERTY(QColor surfaceDim READ surfaceDim NOTIFY changed)
  Q_PROPERTY(QColor surfaceBright READ surfaceBright NOTIFY changed)
  Q_PROPERTY(QColor surfaceContainerLowest READ surfaceContainerLowest NOTIFY changed)
  Q_PROPERTY(QColor surfaceContainerLow READ surfaceContainerLow NOTIFY changed)
  Q_PROPERTY(QColor surfaceContainer READ surfaceContainer NOTIFY changed)
  Q_PROPERTY(QColor surfaceContainerHigh READ surfaceContainerHigh NOTIFY changed)
  Q_PROPERTY(QColor surfaceContainerHighest READ surfaceContainerHighest NOTIFY changed)
  Q_PROPERTY(QColor inverseSurface READ inverseSurface NOTIFY changed)
  Q_PROPERTY(QColor onInverseSurface READ onInverseSurface NOTIFY changed)
  Q_PROPERTY(QColor outline READ outline NOTIFY changed)
  Q_PROPERTY(QColor outlineVariant READ outlineVariant NOTIFY changed)
  Q_PROPERTY(QColor shadow READ shadow NOTIFY changed)
  Q_PROPERTY(QColor scrim READ scrim NOTIFY changed)
  Q_PROPERTY(QColor surfaceTint READ surfaceTint NOTIFY changed)
  Q_PROPERTY(bool dark READ dark NOTIFY changed)

 public:
  using QObject::QObject;
  // Gives a reference to the live member, so a caller that keeps it sees the next scheme after
  // setScheme. Take a copy to compare the colours before and after a change.
  const ColorScheme& scheme() const { return scheme_; }
  void setScheme(const ColorScheme& s) {
    // An equal scheme ends here without a signal, so a rebuild that altered only the text scale
    // does not make every colour binding run again. Theme emits its own `changed` in that case,
    // for the fonts and heights.
    if (s == scheme_) return;
    // Stored before the signal, because directly connected handlers call the getters while the
    // emit is still running.
    scheme_ = s;
    emit changed();
  }
  // Asked of the scheme on each read instead of being kept as a flag, so it cannot disagree with
  // the colours beside it.
  bool dark() const { return scheme_.isDark(); }
  // QColor::fromRgba takes the number as 0xAARRGGBB and keeps its alpha: 0x80FF0000 becomes red
  // with alpha 128. The QColor constructor that takes a QRgb would drop the alpha and make the
  // colour opaque. The getters below convert in the same way.
  QColor primary() const { return QColor::fromRgba(scheme_.primary); }
  QColor onPrimary() const { return QColor::fromRgba(scheme_.onPrimary); }
  QColor primaryContainer() const { return QColor::fromRgba(scheme_.primaryContainer); }
  QColor onPrimaryContainer() const { return QColor::fromRgba(scheme_.onPrimaryContainer); }
  QColor inversePrimary() const { return QColor::fromRgba(scheme_.inversePrimary); }
  QColor secondary() const { return QColor::fromRgba(scheme_.secondary); }
  QColor onSecondary() const { return QColor::fromRgba(scheme_.onSecondary); }
  QColor secondaryContainer() const { return QColor::fromRgba(scheme_.secondaryContainer); }
  QColor onSecondaryContainer() const { return QColor::fromRgba(scheme_.onSecondaryContainer); }
  QColor tertiary() const { return QColor::fromRgba(scheme_.tertiary); }
  QColor onTertiary() const { return QColor::fromRgba(scheme_.onTertiary); }
  QColor tertiaryContainer() const { return QColor::fromRgba(scheme_.tertiaryContainer); }
  QColor onTertiaryContainer() const { return QColor::fromRgba(scheme_.onTertiaryContainer); }
  QColor error() const { return QColor::fromRgba(scheme_.error); }
  QColor onError() const { return QColor::fromRgba(scheme_.onError); }
  QColor errorContainer() const { return QColor::fromRgba(scheme_.errorContainer); }
  QColor onErrorContainer() const { return QColor::fromRgba(scheme_.onErrorContainer); }
  QColor surface() const { return QColor::fromRgba(scheme_.surface); }
  QColor onSurface() const { return QColor::fromRgba(scheme_.onSurface); }
  QColor surfaceVariant() const { return QColor::fromRgba(scheme_.surfaceVariant); }
  QColor onSurfaceVariant() const { return QColor::fromRgba(scheme_.onSurfaceVariant); }
  QColor surfaceDim() const { return QColor::fromRgba(scheme_.surfaceDim); }
  QColor surfaceBright() const { return QColor::fromRgba(scheme_.surfaceBright); }
  QColor surfaceContainerLowest() const { return QColor::fromRgba(scheme_.surfaceContainerLowest); }
  QColor surfaceContainerLow() const { return QColor::fromRgba(scheme_.surfaceContainerLow); }
  QColor surfaceContainer() const { return QColor::fromRgba(scheme_.surfaceContainer); }
  QColor surfaceContainerHigh() const { return QColor::fromRgba(scheme_.surfaceContainerHigh); }
  QColor surfaceContainerHighest() const { return QColor::fromRgba(scheme_.surfaceContainerHighest); }
  QColor inverseSurface() const { return QColor::fromRgba(scheme_.inverseSurface); }
  QColor onInverseSurface() const { return QColor::fromRgba(scheme_.onInverseSurface); }
  QColor outline() const { return QColor::fromRgba(scheme_.outline); }
  QColor outlineVariant() const { return QColor::fromRgba(scheme_.outlineVariant); }
  QColor shadow() const { return QColor::fromRgba(scheme_.shadow); }
  QColor scrim() const { return QColor::fromRgba(scheme_.scrim); }
  QColor surfaceTint() const { return QColor::fromRgba(scheme_.surfaceTint); }

 signals:
  // Shared by all the properties, so a change of one role makes the bindings of the others read
  // again too. Theme declares its `colors` property CONSTANT, which leaves this signal as the way
  // those bindings learn of a new scheme.
  void changed();

 private:
  // Default-made until the first setScheme. Theme::colors() makes sure a scheme is built before it
  // hands the object out, and Theme::scheme() reads this same value, so there is no second copy to
  // keep in step.
  ColorScheme scheme_;
};

}  // namespace qor::kit

#pragma once
// The connect button's face: the disk (its diagonal gradient, border, shadow and
// sheen) and the aura around it (glow, a breathing ring before a connection, two
// sets of ripples and three turning arcs while running). The colours of each state
// come from the scheme's roles through connectPalette; the aura moves with
// `progress`, which the view turns from 0 to 1 once per period while animating.

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include "dashboard/dashboard_rules.h"

namespace qor::dashboard {

// The scheme roles the palette mixes.
struct PaletteRoles {
  QColor primary, tertiary, primaryContainer, outline, outlineVariant, surfaceContainerHigh, surfaceContainerHighest;
};

struct ConnectPalette {
  QColor accent;
  QColor gradientStart, gradientEnd;
  double glowBase = 0, glowPulse = 0, rippleStrength = 0;
};

QColor withOpacity(const QColor& c, double opacity);
ConnectPalette connectPalette(ConnectLook look, bool dark, const PaletteRoles& roles);

// The face is drawn once per state into two layers (the glow at full strength, and
// the disk with its shadow and sheen); a frame of the turning aura then blends the
// glow at its breathing strength, strokes the rings and arcs, and puts the disk on top.
class ConnectPainter : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString look READ look WRITE setLook NOTIFY changed)
  Q_PROPERTY(bool dark MEMBER dark_ WRITE setDark NOTIFY changed)
  Q_PROPERTY(bool animating MEMBER animating_ WRITE setAnimating NOTIFY changed)
  Q_PROPERTY(double diameter MEMBER diameter_ WRITE setDiameter NOTIFY changed)
  Q_PROPERTY(double progress MEMBER progress_ WRITE setProgress NOTIFY progressChanged)
  Q_PROPERTY(QColor primary MEMBER primary_ WRITE setPrimary NOTIFY changed)
  Q_PROPERTY(QColor tertiary MEMBER tertiary_ WRITE setTertiary NOTIFY changed)
  Q_PROPERTY(QColor primaryContainer MEMBER primaryContainer_ WRITE setPrimaryContainer NOTIFY changed)
  Q_PROPERTY(QColor outline MEMBER outline_ WRITE setOutline NOTIFY changed)
  Q_PROPERTY(QColor outlineVariant MEMBER outlineVariant_ WRITE setOutlineVariant NOTIFY changed)
  Q_PROPERTY(QColor surfaceContainerHigh MEMBER surfaceContainerHigh_ WRITE setSurfaceContainerHigh NOTIFY changed)
  Q_PROPERTY(
      QColor surfaceContainerHighest MEMBER surfaceContainerHighest_ WRITE setSurfaceContainerHighest NOTIFY changed)
  // The accent of the current state, for the icon's and label's neighbours.
  Q_PROPERTY(QColor accent READ accent NOTIFY changed)

 public:
  explicit ConnectPainter(QQuickItem* parent = nullptr);
  void paint(QPainter* painter) override;

  QString look() const;
  void setLook(const QString& look);
  void setDark(bool v) { assign(dark_, v); }
  void setAnimating(bool v) { assign(animating_, v); }
  void setDiameter(double v) { assign(diameter_, v); }
  void setProgress(double v);
  void setPrimary(const QColor& c) { assign(primary_, c); }
  void setTertiary(const QColor& c) { assign(tertiary_, c); }
  void setPrimaryContainer(const QColor& c) { assign(primaryContainer_, c); }
  void setOutline(const QColor& c) { assign(outline_, c); }
  void setOutlineVariant(const QColor& c) { assign(outlineVariant_, c); }
  void setSurfaceContainerHigh(const QColor& c) { assign(surfaceContainerHigh_, c); }
  void setSurfaceContainerHighest(const QColor& c) { assign(surfaceContainerHighest_, c); }
  QColor accent() const { return palette().accent; }

 signals:
  void changed();
  void progressChanged();

 private:
  template <class T>
  void assign(T& field, const T& value) {
    if (field == value) return;
    field = value;
    layers_ = {};
    emit changed();
    update();
  }
  ConnectPalette palette() const;
  void paintRings(QPainter* p, const ConnectPalette& palette, bool running) const;
  void paintGlow(QPainter* p, const ConnectPalette& palette) const;
  void paintDisk(QPainter* p, const ConnectPalette& palette, bool running) const;
  QImage layer(const QSize& pixels, double ratio, const std::function<void(QPainter*)>& draw) const;

  // The layers of the current state at the pixel size they were drawn for; a change
  // of any property drops them.
  struct Layers {
    QSize pixels;
    QImage glow, disk;
    bool hasGlow = false;
  };
  Layers layers_;

  ConnectLook look_ = ConnectLook::unavailable;
  bool dark_ = false;
  bool animating_ = false;
  double diameter_ = 144;
  double progress_ = 0;
  QColor primary_, tertiary_, primaryContainer_, outline_, outlineVariant_, surfaceContainerHigh_,
      surfaceContainerHighest_;
};

}  // namespace qor::dashboard

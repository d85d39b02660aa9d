#pragma once
// What the rich content view shows for one text: the blocks of the normalised,
// sanitised HTML and the style sheet made from the current colours and text sizes.
// The view binds the theme's roles to the inputs; every change of an input builds
// everything again, so a theme change restyles the content at once.

#include <QColor>
#include <QObject>
#include <QVariantList>

#include "kit/rich/rich_document.h"

namespace qor::kit {

class RichContentModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString content MEMBER content_ NOTIFY contentChanged)
  // A panel notice: the notices' own reading of the text and their style table, and
  // a failed picture says imageFailureText (then its alt text).
  Q_PROPERTY(bool notice MEMBER notice_ NOTIFY noticeChanged)
  Q_PROPERTY(QString imageFailureText MEMBER imageFailureText_ NOTIFY imageFailureTextChanged)
  Q_PROPERTY(QColor onSurface MEMBER onSurface_ NOTIFY onSurfaceChanged)
  Q_PROPERTY(QColor onPrimary MEMBER onPrimary_ NOTIFY onPrimaryChanged)
  Q_PROPERTY(QColor primary MEMBER primary_ NOTIFY primaryChanged)
  Q_PROPERTY(QColor surface MEMBER surface_ NOTIFY surfaceChanged)
  Q_PROPERTY(QColor onBackground MEMBER onBackground_ NOTIFY onBackgroundChanged)
  // Roles a scheme may lack; an invalid colour takes the role's fall-back.
  Q_PROPERTY(QColor primaryContainer MEMBER primaryContainer_ NOTIFY primaryContainerChanged)
  Q_PROPERTY(QColor onSurfaceVariant MEMBER onSurfaceVariant_ NOTIFY onSurfaceVariantChanged)
  Q_PROPERTY(QColor surfaceContainerHighest MEMBER surfaceContainerHighest_ NOTIFY surfaceContainerHighestChanged)
  Q_PROPERTY(QColor outline MEMBER outline_ NOTIFY outlineChanged)
  // Text theme sizes in pixels; 0 (or less) when the role has none.
  Q_PROPERTY(qreal headlineSmall MEMBER headlineSmall_ NOTIFY headlineSmallChanged)
  Q_PROPERTY(qreal titleLarge MEMBER titleLarge_ NOTIFY titleLargeChanged)
  Q_PROPERTY(qreal titleMedium MEMBER titleMedium_ NOTIFY titleMediumChanged)
  Q_PROPERTY(qreal titleSmall MEMBER titleSmall_ NOTIFY titleSmallChanged)

  // One map per block: kind ("text" or "image"), html, src, alt and, for a notice's
  // picture, failure (what it says when it cannot load; empty otherwise).
  Q_PROPERTY(QVariantList blocks READ blocks NOTIFY rebuilt)
  Q_PROPERTY(QString styleSheet READ styleSheet NOTIFY rebuilt)
  // The colour of text that no style entry colours.
  Q_PROPERTY(QColor textColor READ textColor NOTIFY onSurfaceChanged)

 public:
  explicit RichContentModel(QObject* parent = nullptr);

  QVariantList blocks() const { return blocks_; }
  QString styleSheet() const { return styleSheet_; }
  QColor textColor() const { return onSurface_; }

  // The width to lay out at: maxWidth when finite and above 0, else the window's.
  Q_INVOKABLE double measuredWidth(double maxWidth, double windowWidth) const;

  RichStyleColors colors() const;
  RichTextSizes textSizes() const;

 signals:
  void contentChanged();
  void noticeChanged();
  void imageFailureTextChanged();
  void onSurfaceChanged();
  void onPrimaryChanged();
  void primaryChanged();
  void surfaceChanged();
  void onBackgroundChanged();
  void primaryContainerChanged();
  void onSurfaceVariantChanged();
  void surfaceContainerHighestChanged();
  void outlineChanged();
  void headlineSmallChanged();
  void titleLargeChanged();
  void titleMediumChanged();
  void titleSmallChanged();
  void rebuilt();

 private:
  void rebuild();

  QString content_;
  bool notice_ = false;
  QString imageFailureText_;
  QColor onSurface_, onPrimary_, primary_, surface_, onBackground_;
  QColor primaryContainer_, onSurfaceVariant_, surfaceContainerHighest_, outline_;
  qreal headlineSmall_ = 0, titleLarge_ = 0, titleMedium_ = 0, titleSmall_ = 0;
  QVariantList blocks_;
  QString styleSheet_;
};

}  // namespace qor::kit

#pragma once
// The two drawn pieces of the rich content view. A view lays its blocks out in a
// column: text blocks as RichTextBlockItem, image blocks as RichImageItem inside the
// kit's placeholder and error card. Both are meant for registration in the kit's
// QML module; they hold no look of their own beyond what the content asks for.

#include <memory>

#include <QImage>
#include <QQuickPaintedItem>
#include <QTextDocument>
#include <QVariantList>

class QSvgRenderer;

#include "kit/rich/rich_image.h"

namespace qor::kit {

class NetworkImageLoader;

// One text block: the HTML laid out with the style sheet at the item's width. The
// item's implicit height follows the content; a click on a link whose target may be
// opened emits linkActivated.
class RichTextBlockItem : public QQuickPaintedItem {
  Q_OBJECT
  Q_PROPERTY(QString html READ html WRITE setHtml NOTIFY htmlChanged)
  Q_PROPERTY(QString styleSheet READ styleSheet WRITE setStyleSheet NOTIFY styleSheetChanged)
  // Text that no style entry colours (table cells, for one): the renderer does not
  // pass the body's colour down to them.
  Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY textColorChanged)
  Q_PROPERTY(QString hoveredLink READ hoveredLink NOTIFY hoveredLinkChanged)
  // The links that may be opened, in reading order, one map each: href, text and the
  // rectangle (x, y, width, height) that holds the link's text on the item. Hosts
  // put a focusable, accessible target over each, so that links are reached without
  // a mouse.
  Q_PROPERTY(QVariantList links READ links NOTIFY linksChanged)

 public:
  explicit RichTextBlockItem(QQuickItem* parent = nullptr);

  QString html() const { return html_; }
  void setHtml(const QString& html);
  QString styleSheet() const { return styleSheet_; }
  void setStyleSheet(const QString& css);
  QColor textColor() const { return textColor_; }
  void setTextColor(const QColor& color);
  QString hoveredLink() const { return hoveredLink_; }
  QVariantList links() const { return links_; }

  // The link target at a point of the item, or the empty text.
  Q_INVOKABLE QString linkAt(QPointF point) const;
  const QTextDocument& document() const { return document_; }

  void paint(QPainter* painter) override;

 signals:
  void htmlChanged();
  void styleSheetChanged();
  void textColorChanged();
  void hoveredLinkChanged();
  void linksChanged();
  void linkActivated(const QString& link);

 protected:
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void hoverMoveEvent(QHoverEvent* event) override;
  void hoverLeaveEvent(QHoverEvent* event) override;

 private:
  void rebuild();
  void relayout();
  void setHoveredLink(const QString& link);
  QVariantList collectLinks() const;

  QString html_;
  QString styleSheet_;
  QColor textColor_ = Qt::black;
  QString hoveredLink_;
  QString pressedLink_;
  QVariantList links_;
  QTextDocument document_;
};

// One image block: loads its picture through the loader at the decode width of its
// shown width (or at `decodeHeight` when that is set) and draws it fitted whole inside
// its width, with rounded corners (`stretch`: over the whole item instead, its corners
// rounded by `radius`). The host shows the placeholder or the error card by `show`.
class RichImageItem : public QQuickPaintedItem {
  Q_OBJECT
  Q_PROPERTY(QString src READ src WRITE setSrc NOTIFY srcChanged)
  Q_PROPERTY(QString alt READ alt WRITE setAlt NOTIFY altChanged)
  Q_PROPERTY(int show READ show NOTIFY showChanged)
  Q_PROPERTY(bool cardShowsAlt READ cardShowsAlt NOTIFY altChanged)
  Q_PROPERTY(QString identityKey READ identityKey NOTIFY showChanged)
  Q_PROPERTY(int decodeHeight READ decodeHeight WRITE setDecodeHeight NOTIFY decodeHeightChanged)
  Q_PROPERTY(bool stretch READ stretch WRITE setStretch NOTIFY lookChanged)
  Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY lookChanged)

 public:
  explicit RichImageItem(QQuickItem* parent = nullptr);

  int decodeHeight() const { return decodeHeight_; }
  void setDecodeHeight(int height);
  bool stretch() const { return stretch_; }
  void setStretch(bool stretch);
  double radius() const { return radius_; }
  void setRadius(double radius);

  QString src() const { return src_; }
  void setSrc(const QString& src);
  QString alt() const { return alt_; }
  void setAlt(const QString& alt);
  // A RichImageShow value.
  int show() const { return static_cast<int>(state_.show(phase_)); }
  bool cardShowsAlt() const { return state_.cardShowsAlt(); }
  QString identityKey() const { return state_.identityKey(); }
  QImage picture() const { return picture_; }

  // The Retry button: one new attempt under a new key.
  Q_INVOKABLE void retry();
  // Tests and hosts without the shared loader.
  void setLoader(NetworkImageLoader* loader) { loader_ = loader; }

  void paint(QPainter* painter) override;

 signals:
  void srcChanged();
  void altChanged();
  void showChanged();
  void decodeHeightChanged();
  void lookChanged();

 protected:
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void componentComplete() override;

 private:
  void reset();
  void load();
  void setPhase(RichImagePhase phase);
  int decodeWidth() const;

  QString src_;
  QString alt_;
  RichImageState state_{QString(), 0, QString()};
  RichImagePhase phase_ = RichImagePhase::loading;
  QImage picture_;
  int loadedWidth_ = 0;
  int decodeHeight_ = 0;
  bool stretch_ = false;
  double radius_ = 8;
  int generation_ = 0;
  NetworkImageLoader* loader_ = nullptr;
};

// A small remote picture (a payment method's logo) shown from the file cache at
// once and refreshed from the network when the cached file is missing or stale.
// Addresses ending in ".svg" are drawn as SVG, others decoded as raster; the host
// shows its placeholder while `hasPicture` is false. The load runs once, when the
// item is complete; a later change of url does not start another.
class CachedImageItem : public QQuickPaintedItem {
  Q_OBJECT
  Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
  Q_PROPERTY(bool hasPicture READ hasPicture NOTIFY pictureChanged)
  Q_PROPERTY(QString currentFile READ currentFile NOTIFY pictureChanged)
  // The picture covers the item, its overflow cut (false: it fits inside).
  Q_PROPERTY(bool cover READ cover WRITE setCover NOTIFY coverChanged)

 public:
  explicit CachedImageItem(QQuickItem* parent = nullptr);
  ~CachedImageItem() override;

  QString url() const { return url_; }
  void setUrl(const QString& url);
  bool hasPicture() const;
  QString currentFile() const { return file_; }
  void setLoader(NetworkImageLoader* loader) { loader_ = loader; }
  bool cover() const { return cover_; }
  void setCover(bool cover);

  void paint(QPainter* painter) override;

 signals:
  void urlChanged();
  void pictureChanged();
  void coverChanged();

 protected:
  void componentComplete() override;

 private:
  void start();
  void showFile(const QString& path);

  QString url_;
  QString file_;
  QImage raster_;
  std::unique_ptr<QSvgRenderer> svg_;
  bool started_ = false;
  bool cover_ = false;
  NetworkImageLoader* loader_ = nullptr;
};

}  // namespace qor::kit

#include "kit/rich/rich_items.h"

#include <QAbstractTextDocumentLayout>
#include <QCursor>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QQuickWindow>

#include "base/async.h"
#include "kit/rich/html_sanitizer.h"
#include "kit/rich/network_image_loader.h"

namespace qor::kit {

RichTextBlockItem::RichTextBlockItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAcceptedMouseButtons(Qt::LeftButton);
  setAcceptHoverEvents(true);
  document_.setDocumentMargin(0);
  QFont font = document_.defaultFont();
  font.setPixelSize(14);
  document_.setDefaultFont(font);
}

void RichTextBlockItem::setHtml(const QString& html) {
  if (html == html_) return;
  html_ = html;
  rebuild();
  emit htmlChanged();
}

void RichTextBlockItem::setStyleSheet(const QString& css) {
  if (css == styleSheet_) return;
  styleSheet_ = css;
  rebuild();
  emit styleSheetChanged();
}

void RichTextBlockItem::rebuild() {
  // The style sheet applies to HTML set after it.
  document_.setDefaultStyleSheet(styleSheet_);
  document_.setHtml(html_);
  relayout();
}

void RichTextBlockItem::relayout() {
  document_.setTextWidth(width() > 0 ? width() : -1);
  setImplicitHeight(document_.size().height());
  if (width() <= 0) setImplicitWidth(document_.idealWidth());
  update();
}

void RichTextBlockItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
  if (newGeometry.width() != oldGeometry.width()) relayout();
}

void RichTextBlockItem::paint(QPainter* painter) {
  QAbstractTextDocumentLayout::PaintContext context;
  context.clip = boundingRect();
  document_.documentLayout()->draw(painter, context);
}

QString RichTextBlockItem::linkAt(QPointF point) const { return document_.documentLayout()->anchorAt(point); }

void RichTextBlockItem::mousePressEvent(QMouseEvent* event) {
  pressedLink_ = linkAt(event->position());
  if (pressedLink_.isEmpty()) event->ignore();
}

void RichTextBlockItem::mouseReleaseEvent(QMouseEvent* event) {
  const QString link = linkAt(event->position());
  if (!link.isEmpty() && link == pressedLink_ && isAllowedLinkTarget(link)) emit linkActivated(link);
  pressedLink_.clear();
}

void RichTextBlockItem::setHoveredLink(const QString& link) {
  if (link == hoveredLink_) return;
  hoveredLink_ = link;
  if (link.isEmpty())
    unsetCursor();
  else
    setCursor(Qt::PointingHandCursor);
  emit hoveredLinkChanged();
}

void RichTextBlockItem::hoverMoveEvent(QHoverEvent* event) { setHoveredLink(linkAt(event->position())); }
void RichTextBlockItem::hoverLeaveEvent(QHoverEvent*) { setHoveredLink(QString()); }

RichImageItem::RichImageItem(QQuickItem* parent) : QQuickPaintedItem(parent) {}

void RichImageItem::setSrc(const QString& src) {
  if (src == src_) return;
  src_ = src;
  reset();
  emit srcChanged();
}

void RichImageItem::setAlt(const QString& alt) {
  if (alt == alt_) return;
  alt_ = alt;
  state_.reconfigure(src_, width(), alt_);
  emit altChanged();
}

void RichImageItem::reset() {
  state_.reconfigure(src_, width(), alt_);
  picture_ = QImage();
  loadedWidth_ = 0;
  setImplicitHeight(0);
  if (isComponentComplete()) load();
}

void RichImageItem::retry() {
  state_.retry();
  picture_ = QImage();
  loadedWidth_ = 0;
  load();
}

void RichImageItem::componentComplete() {
  QQuickPaintedItem::componentComplete();
  load();
}

void RichImageItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
  if (newGeometry.width() == oldGeometry.width()) return;
  state_.reconfigure(src_, width(), alt_);
  if (!picture_.isNull()) setImplicitHeight(width() * picture_.height() / picture_.width());
  // A wider place needs a sharper decode; the file cache answers without a request.
  if (isComponentComplete() && phase_ != RichImagePhase::failed && decodeWidth() > loadedWidth_) load();
}

int RichImageItem::decodeWidth() const {
  const double ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
  return richImageDecodeWidth(width(), ratio);
}

void RichImageItem::setPhase(RichImagePhase phase) {
  phase_ = phase;
  emit showChanged();
  update();
}

void RichImageItem::load() {
  const int generation = ++generation_;
  if (!state_.needsLoad() || width() <= 0) {
    setPhase(state_.needsLoad() ? RichImagePhase::loading : RichImagePhase::failed);
    return;
  }
  if (picture_.isNull()) setPhase(RichImagePhase::loading);
  NetworkImageRequest request{state_.url(), httpHeadersForRichHtmlImage(state_.url()), decodeWidth()};
  NetworkImageLoader* loader = loader_ ? loader_ : &NetworkImageLoader::shared();
  QPointer<RichImageItem> self(this);
  async::spawn([self, loader, request, generation]() -> QCoro::Task<> {
    NetworkImageRequest r = request;
    const NetworkImageResult result = co_await loader->load(std::move(r));
    if (!self || self->generation_ != generation) co_return;
    if (!result.ok()) {
      self->picture_ = QImage();
      self->setImplicitHeight(0);
      self->setPhase(RichImagePhase::failed);
      co_return;
    }
    self->picture_ = result.image;
    self->loadedWidth_ = result.image.width();
    self->setImplicitHeight(self->width() * result.image.height() / result.image.width());
    self->setPhase(RichImagePhase::loaded);
  });
}

void RichImageItem::paint(QPainter* painter) {
  if (picture_.isNull() || width() <= 0 || height() <= 0) return;
  QSizeF fitted = QSizeF(picture_.size()).scaled(size(), Qt::KeepAspectRatio);
  const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
  QPainterPath clip;
  clip.addRoundedRect(target, 8, 8);
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  painter->setClipPath(clip);
  painter->drawImage(target, picture_);
}

}  // namespace qor::kit

/*
 * Lays out, loads and paints the Qt Quick items for HTML text and remote pictures. The text item
 * keeps one QTextDocument: new HTML or a new style sheet rebuilds it, a new width only lays it out
 * again, and both end in relayout(), which also refreshes the link list. The picture items fetch
 * in coroutines that hold the item by QPointer, since it can be destroyed while a request runs.
 * RichImageItem numbers its loads so that an outdated result is dropped, whereas CachedImageItem
 * starts once and may show two files, the cached one and then the refreshed one.
 */
#include "kit/rich/rich_items.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>
#include <QTextLayout>
#include <QCursor>
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QQuickWindow>

#include <QSvgRenderer>

#include "base/async.h"
#include "common/utils.h"
#include "kit/rich/image_file_cache.h"
#include "kit/rich/html_sanitizer.h"
#include "kit/rich/network_image_loader.h"

namespace qor::kit {

RichTextBlockItem::RichTextBlockItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAcceptedMouseButtons(Qt::LeftButton);
  setAcceptHoverEvents(true);
  // Without a margin the document's coordinates are the item's own, which linkAt() and the link
  // rectangles rely on.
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

void RichTextBlockItem::setTextColor(const QColor& color) {
  if (color == textColor_) return;
  textColor_ = color;
  // The colour enters only through the palette in paint(), so no new layout is needed.
  update();
  emit textColorChanged();
}

namespace {

// The HTML import hands a cell's background down to the text inside it as well, and
// the layout paints it twice: over a translucent fill the text then sits on a darker
// box of its own. The cell keeps the fill; its text drops the copy.
void dropInheritedCellBackgrounds(QTextDocument& document) {
  // Spans are collected first and changed afterwards, as a format change can merge or split the
  // fragments being walked. The positions stay valid because no text is added or removed.
  std::vector<std::pair<int, int>> spans;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    const QTextCursor at(block);
    const QTextTable* table = at.currentTable();
    if (!table) continue;
    const QBrush fill = table->cellAt(at).format().background();
    if (fill.style() == Qt::NoBrush) continue;
    for (auto it = block.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().background() == fill)
        spans.emplace_back(it.fragment().position(), it.fragment().length());
  }
  for (const auto& [position, length] : spans) {
    QTextCursor span(&document);
    span.setPosition(position);
    span.setPosition(position + length, QTextCursor::KeepAnchor);
    // The format is read from the character before the cursor, here the last one of the fragment,
    // so its font and link survive when the background goes.
    QTextCharFormat format = span.charFormat();
    format.clearBackground();
    span.setCharFormat(format);
  }
}

}  // namespace

void RichTextBlockItem::rebuild() {
  // The style sheet applies to HTML set after it.
  document_.setDefaultStyleSheet(styleSheet_);
  document_.setHtml(html_);
  dropInheritedCellBackgrounds(document_);
  relayout();
}

void RichTextBlockItem::relayout() {
  // -1 switches wrapping off, so lines break only where the HTML breaks them, and idealWidth()
  // below tells how wide that is.
  document_.setTextWidth(width() > 0 ? width() : -1);
  setImplicitHeight(document_.size().height());
  // An item without an explicit width takes the implicit one; the change comes back through
  // geometryChange() as another relayout(), now with a width.
  if (width() <= 0) setImplicitWidth(document_.idealWidth());
  if (QVariantList links = collectLinks(); links != links_) {
    links_ = std::move(links);
    emit linksChanged();
  }
  update();
}

// Walks the fragments block by block and gathers neighbours with the same target into one entry,
// as a link with a bold word in its middle is three fragments. Targets that isAllowedLinkTarget()
// refuses are dropped in flush(), the same check that a click has to pass.
QVariantList RichTextBlockItem::collectLinks() const {
  QVariantList out;
  QString href;
  QString text;
  QRectF rect;
  const auto flush = [&] {
    if (!href.isEmpty() && isAllowedLinkTarget(href))
      out.push_back(QVariantMap{{QStringLiteral("href"), href},
                                {QStringLiteral("text"), text.simplified()},
                                {QStringLiteral("x"), rect.x()},
                                {QStringLiteral("y"), rect.y()},
                                {QStringLiteral("width"), rect.width()},
                                {QStringLiteral("height"), rect.height()}});
    href.clear();
    text.clear();
    rect = QRectF();
  };
  QAbstractTextDocumentLayout* layout = document_.documentLayout();
  for (QTextBlock block = document_.begin(); block.isValid(); block = block.next()) {
    const QTextLayout* lines = block.layout();
    if (!lines) continue;
    // Line positions are relative to the block's layout; the bounding rectangle says
    // where that layout sits in the document, table cells included.
    const QPointF origin = layout->blockBoundingRect(block).topLeft() - lines->boundingRect().topLeft();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) continue;
      const QTextCharFormat format = fragment.charFormat();
      const QString target = format.isAnchor() ? format.anchorHref() : QString();
      // href still holds the previous target here, so leaving a link, or going straight from one
      // to the next, closes the old entry before its text and rectangle are reused.
      if (target != href) flush();
      if (target.isEmpty()) continue;
      href = target;
      text += fragment.text();
      const int end = fragment.position() - block.position() + fragment.length();
      // Takes one piece per line the fragment covers: positions 10 to 30 over lines of 20
      // characters give 10 to 20 on the first and 20 to 30 on the second.
      for (int pos = fragment.position() - block.position(); pos < end;) {
        const QTextLine line = lines->lineForTextPosition(pos);
        if (!line.isValid()) break;
        const int lineEnd = std::min(end, line.textStart() + line.textLength());
        // In right-to-left text the later position has the smaller x, hence the minimum and the
        // absolute width below.
        const qreal x1 = line.cursorToX(pos);
        const qreal x2 = line.cursorToX(lineEnd);
        const QRectF piece(origin.x() + std::min(x1, x2), origin.y() + line.y(), std::abs(x2 - x1), line.height());
        // A link wrapped over two lines gets the box around both pieces, which can also take in
        // words beside the link.
        rect = rect.isNull() ? piece : rect.united(piece);
        // A line that ends at or before pos brings no progress; without this exit the loop would
        // not end.
        if (lineEnd <= pos) break;
        pos = lineEnd;
      }
    }
    flush();  // a link ends with its block
  }
  return out;
}

void RichTextBlockItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
  if (newGeometry.width() != oldGeometry.width()) relayout();
}

void RichTextBlockItem::paint(QPainter* painter) {
  QAbstractTextDocumentLayout::PaintContext context;
  context.clip = boundingRect();
  context.palette.setColor(QPalette::Text, textColor_);
  document_.documentLayout()->draw(painter, context);
}

QString RichTextBlockItem::linkAt(QPointF point) const { return document_.documentLayout()->anchorAt(point); }

void RichTextBlockItem::mousePressEvent(QMouseEvent* event) {
  pressedLink_ = linkAt(event->position());
  // An ignored press is offered to the items beneath, and no release follows here.
  if (pressedLink_.isEmpty()) event->ignore();
}

void RichTextBlockItem::mouseReleaseEvent(QMouseEvent* event) {
  const QString link = linkAt(event->position());
  // Press and release must hit the same target: pressing on one link and letting go on another
  // opens nothing.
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
  // The alternative text does not affect the picture, so nothing is loaded again.
  state_.reconfigure(src_, width(), alt_);
  emit altChanged();
}

void RichImageItem::setDecodeHeight(int height) {
  height = std::max(0, height);
  if (height == decodeHeight_) return;
  decodeHeight_ = height;
  reset();
  emit decodeHeightChanged();
}

void RichImageItem::setStretch(bool stretch) {
  if (stretch == stretch_) return;
  stretch_ = stretch;
  update();
  emit lookChanged();
}

void RichImageItem::setRadius(double radius) {
  if (radius == radius_) return;
  radius_ = radius;
  update();
  emit lookChanged();
}

// Drops the old picture at once, so a new source does not show the former one while it loads.
// Until the item is complete only the values are stored; componentComplete() then makes the first
// load with the initial properties set.
void RichImageItem::reset() {
  state_.reconfigure(src_, width(), alt_);
  picture_ = QImage();
  loadedWidth_ = 0;
  setImplicitHeight(0);
  if (isComponentComplete()) load();
}

// The new identityKey is announced by showChanged: with the picture gone, load() passes through
// setPhase() on either of its paths.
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
  // A 1200 by 600 picture at width 300 asks for a height of 150.
  if (!picture_.isNull()) setImplicitHeight(width() * picture_.height() / picture_.width());
  // A failed image waits for retry() or a new source; otherwise each change of width would send
  // another request.
  if (!isComponentComplete() || phase_ == RichImagePhase::failed) return;
  // A wider place needs a sharper decode; the file cache answers without a request.
  // A decode by height does not follow the width: it waits only for a first width.
  if (decodeHeight_ > 0 ? oldGeometry.width() <= 0 : decodeWidth() > loadedWidth_) load();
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
  // Raising the number first outdates a load that is still running, even when this call returns
  // early below.
  const int generation = ++generation_;
  if (!state_.needsLoad() || width() <= 0) {
    // Without a width a loadable image stays in loading until geometryChange() calls again; an
    // address that may not be requested fails at once.
    setPhase(state_.needsLoad() ? RichImagePhase::loading : RichImagePhase::failed);
    return;
  }
  // While a sharper decode of a shown picture is fetched, the picture stays and no placeholder
  // flashes up.
  if (picture_.isNull()) setPhase(RichImagePhase::loading);
  NetworkImageRequest request{state_.url(), httpHeadersForRichHtmlImage(state_.url()), decodeWidth(), decodeHeight_};
  NetworkImageLoader* loader = loader_ ? loader_ : &NetworkImageLoader::shared();
  QPointer<RichImageItem> self(this);
  async::spawn([self, loader, request, generation]() -> QCoro::Task<> {
    NetworkImageRequest r = request;
    const NetworkImageResult result = co_await loader->load(std::move(r));
    // After the wait the item may be gone or may have begun a newer load; either way this result
    // is dropped.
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
  // A 400 by 200 picture in a 100 by 100 item becomes 100 by 50 and sits 25 down. The rounded clip
  // follows that rectangle, not the item.
  QSizeF fitted = QSizeF(picture_.size()).scaled(size(), stretch_ ? Qt::IgnoreAspectRatio : Qt::KeepAspectRatio);
  const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
  QPainterPath clip;
  clip.addRoundedRect(target, radius_, radius_);
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  painter->setClipPath(clip);
  painter->drawImage(target, picture_);
}

CachedImageItem::CachedImageItem(QQuickItem* parent) : QQuickPaintedItem(parent) {}
// Defined here because the header only declares QSvgRenderer, and the unique_ptr needs the whole
// type to delete it.
CachedImageItem::~CachedImageItem() = default;

void CachedImageItem::setUrl(const QString& url) {
  if (url == url_) return;
  url_ = url;
  emit urlChanged();
  if (isComponentComplete()) start();
}

void CachedImageItem::componentComplete() {
  QQuickPaintedItem::componentComplete();
  start();
}

bool CachedImageItem::hasPicture() const { return svg_ ? svg_->isValid() : !raster_.isNull(); }

void CachedImageItem::start() {
  // An empty url does not use up the one start, so an address first set after completion still
  // loads.
  if (started_ || url_.isEmpty()) return;
  started_ = true;
  if (!isNetworkImageUrl(url_)) return;
  const QString url = url_;
  if (const auto hit = ImageFileCache::shared().lookup(url)) {
    showFile(hit->path);
    // A stale file stays on show while the request below runs.
    if (hit->fresh) return;
  }
  NetworkImageLoader* loader = loader_ ? loader_ : &NetworkImageLoader::shared();
  QPointer<CachedImageItem> self(this);
  async::spawn([self, loader, url]() -> QCoro::Task<> {
    QString u = url;
    const std::optional<QString> path = co_await loader->refresh(std::move(u));
    // A failed download changes nothing: the stale file or the placeholder stays.
    if (self && path) self->showFile(*path);
  });
}

// Both forms are cleared before one is filled, so at most one of svg_ and raster_ is set; a raster
// file that cannot be opened leaves no picture. The signal goes out even then, as currentFile
// follows it too.
void CachedImageItem::showFile(const QString& path) {
  file_ = path;
  raster_ = QImage();
  svg_.reset();
  if (StringExtension::isSvg(url_))
    svg_ = std::make_unique<QSvgRenderer>(path);
  else if (QFile file(path); file.open(QIODevice::ReadOnly))
    raster_ = NetworkImageLoader::decodeAtWidth(file.readAll(), 0);
  emit pictureChanged();
  update();
}

void CachedImageItem::setCover(bool cover) {
  if (cover == cover_) return;
  cover_ = cover;
  emit coverChanged();
  update();
}

void CachedImageItem::paint(QPainter* painter) {
  if (!hasPicture() || width() <= 0 || height() <= 0) return;
  const QSizeF natural = svg_ ? QSizeF(svg_->defaultSize()) : QSizeF(raster_.size());
  // Without a natural size there is no ratio to keep and the picture fills the item. Otherwise 200
  // by 100 in a 50 by 50 item becomes 50 by 25, or with cover 100 by 50 at x -25, where the clip
  // below cuts both sides.
  const QSizeF fitted = natural.isEmpty()
                            ? size()
                            : natural.scaled(size(), cover_ ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
  const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
  if (cover_) painter->setClipRect(QRectF(QPointF(0, 0), size()));
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  if (svg_)
    svg_->render(painter, target);
  else
    painter->drawImage(target, raster_);
}

}  // namespace qor::kit

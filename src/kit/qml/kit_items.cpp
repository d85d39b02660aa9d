/*
 * Backs a set of QML types where the laid-out and painted items share one pattern: setters store a
 * value and ask for a polish or a repaint, and updatePolish() or paint() does the work later.
 * PackedGrid measures and places its children in one pass, while EditableGridState only keeps the
 * order that a drag or delete previews. A drop or delete leaves that state busy, so finish() has
 * to follow before the next one. SpringProgress runs on clock time, and the card rules keep no
 * state: they turn flags into role names and alphas, or rewrite text and SVG.
 */
#include "kit/qml/kit_items.h"

#include <QCursor>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QConicalGradient>
#include <QLinearGradient>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/clock.h"
#include "kit/layout/grid_packing.h"
#include "kit/qml/theme.h"
#include "kit/shapes/star_path.h"
#include "kit/text/emoji_runs.h"

namespace qor::kit {

// ---- PackedGrid -------------------------------------------------------------

void GridItemAttached::setCrossAxisCellCount(int v) {
  if (v == cross_) return;
  cross_ = v;
  emit changed();
}

void GridItemAttached::setMainAxisCellCount(int v) {
  if (v == main_) return;
  main_ = v;
  emit changed();
}

PackedGrid::PackedGrid(QQuickItem* parent) : QQuickItem(parent) {}

void PackedGrid::setCrossAxisCount(int n) {
  if (n == columns_) return;
  columns_ = n;
  polish();
}

void PackedGrid::setMainAxisSpacing(qreal v) {
  if (v == ms_) return;  // a NaN always counts as a change
  ms_ = v;
  polish();
}

void PackedGrid::setCrossAxisSpacing(qreal v) {
  if (v == cs_) return;
  cs_ = v;
  polish();
}

void PackedGrid::watch(QQuickItem* child) {
  connect(child, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish);
  connect(child, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
  // Passing true creates the attached object even for a child that has set no spans, so a span set
  // later is still heard. updatePolish() passes false and leaves a child without one at GridCell's
  // defaults.
  if (auto* a = qobject_cast<GridItemAttached*>(qmlAttachedPropertiesObject<GridItem>(child, true)))
    connect(a, &GridItemAttached::changed, this, &QQuickItem::polish);
}

void PackedGrid::itemChange(ItemChange change, const ItemChangeData& data) {
  if (change == ItemChildAddedChange) {
    watch(data.item);
    polish();
  } else if (change == ItemChildRemovedChange) {
    // A removed child can live on elsewhere, and its height or visibility changes would otherwise
    // keep asking this grid for a layout.
    disconnect(data.item, nullptr, this, nullptr);
    polish();
  }
  QQuickItem::itemChange(change, data);
}

void PackedGrid::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  if (newGeometry.width() != oldGeometry.width()) polish();
  // Setting the implicit height in updatePolish() can resize the grid itself, and laying_ keeps
  // that from asking for yet another layout. A height set from outside does ask, because it
  // decides whether the grid clips.
  if (newGeometry.height() != oldGeometry.height() && !laying_) polish();
  QQuickItem::geometryChange(newGeometry, oldGeometry);
}

// Runs the layout directly, so the new geometry and layoutChanged arrive before the call returns.
// A polish already requested still runs later.
void PackedGrid::forceLayout() { updatePolish(); }

std::vector<QQuickItem*> PackedGrid::cells() const {
  std::vector<QQuickItem*> out;
  for (auto* child : childItems())
    // A Repeater sits among the children it makes but is not one of them.
    if (child->isVisible() && !child->inherits("QQuickRepeater")) out.push_back(child);
  return out;
}

// The indexes in `order` count only what cells() returns, so hidden children and Repeaters have no
// index. For {2, 0, 1} the first position belongs to child 2. One index out of range makes the
// whole result empty instead of shifting the remaining slots.
QVariantList PackedGrid::positionsFor(const QVariantList& order) const {
  const auto items = cells();
  std::vector<QSizeF> sizes;
  for (const auto& v : order) {
    const int i = v.toInt();
    if (i < 0 || i >= static_cast<int>(items.size())) return {};
    sizes.push_back(items[static_cast<std::size_t>(i)]->size());
  }
  QVariantList out;
  for (const auto& p : predictGridPositions(width(), height(), cs_, ms_, sizes)) out << p;
  return out;
}

// Gathers the visible children and their spans, lets packGrid() size and measure them, then writes
// the resulting places back. The property setters emit nothing themselves: layoutChanged at the
// end of this pass notifies for them, and by then overflow_ is up to date.
void PackedGrid::updatePolish() {
  laying_ = true;
  std::vector<QQuickItem*> items;
  std::vector<GridCell> cells;
  for (auto* child : this->cells()) {
    auto* a = qobject_cast<GridItemAttached*>(qmlAttachedPropertiesObject<GridItem>(child, false));
    GridCell cell;
    if (a) {
      cell.crossAxisCellCount = a->crossAxisCellCount();
      // Zero and negative counts are not passed on, so the cell keeps its default and the child
      // its own height.
      if (a->mainAxisCellCount() >= 1) cell.mainAxisCellCount = a->mainAxisCellCount();
    }
    items.push_back(child);
    cells.push_back(cell);
  }
  const auto layout = packGrid(cells, width(), columns_, cs_, ms_, [&](std::size_t i, double w) {
    // The width must be set before the implicit height is read, since wrapped text only knows its
    // height once it knows its width.
    items[i]->setWidth(w);
    return items[i]->implicitHeight();
  });
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto& p = layout.cells[i];
    items[i]->setPosition(QPointF(p.x, p.y));
    items[i]->setSize(QSizeF(p.width, p.height));
  }
  const double computed = layout.height;
  setImplicitHeight(std::max(0.0, computed));
  // The grid's height is its own unless someone set a smaller one: then it clips.
  const double maxH = heightValid() && height() > 0 ? height() : std::max(0.0, computed);
  // With a set height of 100 and a computed one of 250 the maximum is 100; with no height set the
  // maximum is the computed 250 itself.
  const auto clamped = clampGridSize(QSizeF(width(), computed), QSizeF(0, 0), QSizeF(width(), maxH));
  overflow_ = clamped.overflow && !items.empty();
  setClip(overflow_);
  laying_ = false;
  emit layoutChanged();
}

// ---- EditableGridState -------------------------------------------------------

EditableGridState::EditableGridState(QObject* parent) : QObject(parent) {}

// A negative count is stored as 0. A new count also ends a running drag through resetOrder(),
// because the old indexes no longer describe the list.
void EditableGridState::setCount(int n) {
  if (n == count_) return;
  count_ = std::max(0, n);
  resetOrder();
  emit countChanged();
}

// Puts each index in its own slot, {0, 1, 2} for a count of 3, and clears the drag. The signals
// come after all fields are set, so a listener sees a consistent state.
void EditableGridState::resetOrder() {
  order_.resize(static_cast<std::size_t>(count_));
  for (int i = 0; i < count_; ++i) order_[static_cast<std::size_t>(i)] = i;
  target_ = -1;
  drag_ = -1;
  emit orderChanged();
  emit dragChanged();
}

QVariantList EditableGridState::orderList() const {
  QVariantList out;
  for (int i : order_) out << i;
  return out;
}

void EditableGridState::setBusy(bool b) {
  if (b == busy_) return;
  busy_ = b;
  emit busyChanged();
}

bool EditableGridState::dragStarted(int index) {
  if (busy_ || index < 0 || index >= count_) return false;
  // From the plain order, slot and committed index are the same number, which is why the target
  // can start as `index` itself.
  resetOrder();
  drag_ = index;
  target_ = index;
  emit dragChanged();
  emit orderChanged();
  return true;
}

void EditableGridState::hoverEntered(int index) {
  if (drag_ < 0) return;
  // All previews share one tag, the same one that drop() and finish() cancel, so no delayed
  // preview can alter the order after them.
  debouncer_.call(
      FunctionTag::handleWill, [this, index] { previewOver(index); }, delayMs_);
}

void EditableGridState::previewOver(int index) {
  // Checked again here because the call may come from the debouncer, after the state has moved on.
  if (drag_ < 0 || drag_ >= count_) return;
  const auto it = std::find(order_.begin(), order_.end(), index);
  if (it == order_.end()) return;
  // `index` names an entry and t is the slot where it now sits: in the order {1, 0, 2}, entry 0 is
  // found in slot 1. If that is already the target, as when hovering the dragged entry itself,
  // nothing is emitted.
  const int t = static_cast<int>(it - order_.begin());
  if (t == target_) return;
  order_ = moveInSlotOrder(order_, target_, t, drag_);
  target_ = t;
  emit orderChanged();
}

QVariantList EditableGridState::drop() {
  debouncer_.cancel(FunctionTag::handleWill);  // a pending preview is dropped with the item
  if (drag_ < 0 || drag_ >= count_ || target_ < 0 || target_ >= count_) {
    resetOrder();
    return {};
  }
  // The order already holds the dragged entry at its target, as the preview moved it there. It
  // stays that way, with drag_ and target_ set, until finish().
  QVariantList out = orderList();
  setBusy(true);
  return out;
}

// For four entries, removing index 1 returns {0, 2, 3}. order_ is then one shorter than count_
// until finish() or a new count rebuilds it.
QVariantList EditableGridState::remove(int index) {
  if (busy_ || drag_ >= 0 || index < 0 || index >= count_) return {};
  order_.erase(std::remove(order_.begin(), order_.end(), index), order_.end());
  emit orderChanged();
  setBusy(true);  // a second close or a drag waits until this delete is committed
  return orderList();
}

// The order is restored before busy is cleared, so a listener to busyChanged finds the idle order
// and may start a drag at once.
void EditableGridState::finish() {
  debouncer_.cancel(FunctionTag::handleWill);
  resetOrder();
  setBusy(false);
}

// ---- SpringProgress -----------------------------------------------------------

namespace {
// Only the pause between ticks, not a step of progress: tick() works from elapsed time, so a late
// tick jumps ahead instead of slowing the motion.
constexpr std::int64_t kFrameMs = 16;
}

SpringProgress::SpringProgress(QObject* parent) : QObject(parent) {}

// The scheduled callback holds this object's pointer, so it must not outlive the object.
SpringProgress::~SpringProgress() {
  if (timer_) qor::clock().cancel(timer_);
}

void SpringProgress::start() {
  // A run in progress is cancelled first; otherwise its timer would tick alongside the new one and
  // its id would be lost.
  stop();
  startedMs_ = qor::clock().elapsedMillis();
  value_ = 0;
  emit valueChanged();
  timer_ = qor::clock().schedule(kFrameMs, [this] { tick(); });
  emit runningChanged();
}

void SpringProgress::stop() {
  if (!timer_) return;
  qor::clock().cancel(timer_);
  timer_ = 0;
  emit runningChanged();
}

void SpringProgress::tick() {
  static const SpringSimulation spring = dropSpring();
  // Seconds since start(): 250 ms on the clock gives t = 0.25.
  const double t = static_cast<double>(qor::clock().elapsedMillis() - startedMs_) / 1000.0;
  if (spring.isDone(t)) {
    // Cleared before the signals, so running() is already false for their listeners and a handler
    // of finished can call start() again. The value is set to exactly 1, since a settled spring
    // may still be a fraction away.
    timer_ = 0;
    value_ = 1;
    emit valueChanged();
    emit runningChanged();
    emit finished();
    return;
  }
  value_ = spring.x(t);
  emit valueChanged();
  timer_ = qor::clock().schedule(kFrameMs, [this] { tick(); });
}

// ---- PaletteWheel -------------------------------------------------------------

PaletteWheel::PaletteWheel(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAcceptedMouseButtons(Qt::LeftButton);
  setAntialiasing(true);
  setCursor(Qt::PointingHandCursor);
  setActiveFocusOnTab(true);
}

void PaletteWheel::setColor(const QColor& c) {
  if (c == color_) return;
  color_ = c;
  if (!started_) {
    // The thumbs start from the caller's colour; later outside changes leave them.
    gesture_ = PaletteGesture(toHsv(c));
    started_ = true;
    emit stateChanged();
  }
  emit colorChanged();
  update();
}

void PaletteWheel::changed() {
  emit stateChanged();
  update();  // the thumbs follow the gesture even when the colour stays the same
  // The gesture knows only hue, saturation and value, so the alpha comes from the current colour,
  // or is 1 when there is no valid colour yet.
  const QColor next = paletteColor(color_.isValid() ? color_.alphaF() : 1.0, gesture_.hsv());
  if (next != color_) {
    color_ = next;
    emit colorChanged();
  }
}

void PaletteWheel::mousePressEvent(QMouseEvent* event) {
  forceActiveFocus(Qt::MouseFocusReason);
  // Touching the wheel counts as its start, so a colour set from outside afterwards no longer
  // moves the thumbs.
  started_ = true;
  if (gesture_.start(size(), event->position()) || gesture_.zone() != PaletteGesture::Zone::none) changed();
  event->accept();
}

void PaletteWheel::mouseMoveEvent(QMouseEvent* event) {
  if (gesture_.update(size(), event->position())) changed();
  event->accept();
}

void PaletteWheel::mouseReleaseEvent(QMouseEvent* event) {
  gesture_.end();
  event->accept();
}

void PaletteWheel::paint(QPainter* p) {
  const auto g = paletteGeometry(size());
  const double m = std::min(width(), height());
  // The ring takes one track width on each side, so at this size nothing is left inside it for the
  // square.
  if (m <= 2 * kPaletteTrackWidth) return;
  p->setRenderHint(QPainter::Antialiasing);
  // Shade: white to the hue across, transparent to black down.
  const double q = g.halfSide;
  const QRectF square(g.centre.x() - q, g.centre.y() - q, 2 * q, 2 * q);
  QPainterPath shade;
  shade.addRoundedRect(square, 4, 4);
  QLinearGradient across(square.topLeft(), square.topRight());
  across.setColorAt(0, Qt::white);
  across.setColorAt(1, QColor::fromHsvF(static_cast<float>(hue() / 360), 1, 1));
  p->fillPath(shade, across);
  QLinearGradient down(square.topLeft(), square.bottomLeft());
  down.setColorAt(0, QColor(0, 0, 0, 0));
  down.setColorAt(1, Qt::black);
  p->fillPath(shade, down);
  auto thumb = [&](QPointF c, double r) {
    p->setBrush(Qt::NoBrush);
    p->setPen(QPen(Qt::black, 5));
    p->drawEllipse(c, r, r);
    p->setPen(QPen(Qt::white, 3));
    p->drawEllipse(c, r, r);
  };
  // Saturation runs left to right and value bottom to top. With q = 50, saturation 1 and value 1
  // put the thumb 50 right of and 50 above the centre, in the top right corner.
  thumb(QPointF(g.centre.x() + (saturation() - 0.5) * 2 * q, g.centre.y() + (0.5 - value()) * 2 * q), 12);
  // Ring: one short arc per degree, each centred on its own hue.
  const double side = m - kPaletteTrackWidth;
  // A pen paints half its width on either side of the arc, so a rectangle one track width smaller
  // keeps the ring's outer edge on the item's edge.
  const QRectF ringRect(g.centre.x() - side / 2, g.centre.y() - side / 2, side, side);
  // The span of 24 is 1.5 degrees, so neighbouring arcs overlap and no gaps show between them. For
  // i = 10 the arc starts at -172, that is 10.75 degrees clockwise, and runs back to 9.25.
  for (int i = 0; i < 360; ++i) {
    p->setPen(
        QPen(QColor::fromHsvF(static_cast<float>(i / 360.0), 1, 1), kPaletteTrackWidth, Qt::SolidLine, Qt::FlatCap));
    // QPainter's angles grow counter-clockwise in 1/16 degrees; ours grow clockwise.
    p->drawArc(ringRect, static_cast<int>(std::lround(-(i + 0.75) * 16)), 24);
  }
  thumb(hueToVector(g.centre, hue() * std::numbers::pi / 180, g.ringCentre()), 14);
}

// ---- DonutChartItem -----------------------------------------------------------

DonutChartItem::DonutChartItem(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

// The first list becomes its own predecessor, so it appears without a change to animate. An entry
// without a value counts as 0. The progress is not reset here; the caller runs it again from 0.
void DonutChartItem::setSegments(const QVariantList& list) {
  std::vector<DonutSegment> next;
  for (const auto& v : list) {
    const auto m = v.toMap();
    next.push_back(
        DonutSegment{m.value(QStringLiteral("value")).toDouble(), m.value(QStringLiteral("color")).value<QColor>()});
  }
  // Each new list animates from what was there before it.
  old_ = new_.empty() && raw_.isEmpty() ? next : new_;
  new_ = std::move(next);
  raw_ = list;
  emit segmentsChanged();
  update();
}

void DonutChartItem::setProgress(qreal p) {
  if (p == progress_) return;
  progress_ = p;
  emit progressChanged();
  update();
}

void DonutChartItem::setStrokeWidth(qreal s) {
  if (s == stroke_) return;
  stroke_ = s;
  emit progressChanged();
  update();
}

// Only the weights blend old and new; the colours are those of the new list from the start.
// arcCount() and paint() both build on this, so the count matches what is drawn.
DonutRing DonutChartItem::ring() const {
  std::vector<QColor> colors;
  for (const auto& s : new_) colors.push_back(s.color);
  return donutRing(size(), stroke_, donutWeights(old_, new_, progress_), colors);
}

int DonutChartItem::arcCount() const { return static_cast<int>(ring().arcs.size()); }

void DonutChartItem::paint(QPainter* p) {
  const auto r = ring();
  p->setRenderHint(QPainter::Antialiasing);
  const QRectF rect(r.centre.x() - r.diameter / 2, r.centre.y() - r.diameter / 2, r.diameter, r.diameter);
  for (const auto& arc : r.arcs) {
    p->setPen(QPen(arc.color, r.stroke, Qt::SolidLine, Qt::RoundCap));
    const double toDeg16 = 180 / std::numbers::pi * 16;
    // Converts clockwise radians to QPainter's counter-clockwise sixteenths: a quarter turn, pi /
    // 2, becomes -1440.
    p->drawArc(rect, static_cast<int>(std::lround(-arc.startRadians * toDeg16)),
               static_cast<int>(std::lround(-arc.sweepRadians * toDeg16)));
  }
}

// ---- StarShapeItem ------------------------------------------------------------

StarShapeItem::StarShapeItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  // MEMBER properties are written without a setter of this class, so their shared notify signal is
  // what triggers the repaint.
  connect(this, &StarShapeItem::shapeChanged, this, [this] { update(); });
}

void StarShapeItem::paint(QPainter* p) {
  p->setRenderHint(QPainter::Antialiasing);
  const StarShape shape{points_, inner_, pointRounding_, valleyRounding_, squash_, rotation_};
  p->fillPath(starPath(shape, size()), color_);
}

// ---- CardRules ---------------------------------------------------------------

namespace {
QVariantMap roleAlpha(const char* role, int alpha) {
  return {{QStringLiteral("role"), QString::fromLatin1(role)}, {QStringLiteral("alpha"), alpha}};
}
}  // namespace

// An error wins over everything, even on a filled card, which otherwise has no border. Without an
// error, selection comes before `active`. Alphas run from 0 to 255, so an unselected outlined
// error goes from 77 to 97 when active.
QVariantMap CardRules::border(bool filled, bool selected, bool error, bool active) const {
  if (error) {
    if (filled) return roleAlpha("error", 255);
    return roleAlpha("error", selected ? (active ? 204 : 153) : (active ? 97 : 77));
  }
  if (filled) return roleAlpha("", 0);
  if (selected) return roleAlpha("primary", active ? 204 : 255);
  return active ? roleAlpha("primary", 153) : roleAlpha("surfaceContainerHighest", 255);
}

QVariantMap CardRules::background(bool filled, bool selected, bool enabled) const {
  if (filled) return selected ? roleAlpha("secondaryContainer", 204) : roleAlpha("surfaceContainerHigh", 255);
  if (!enabled) return roleAlpha("", 0);  // a disabled outlined surface is transparent
  return selected ? roleAlpha("secondaryContainer", 255) : roleAlpha("surfaceContainerLow", 255);
}

QVariantMap CardRules::foreground(bool selected, bool error, bool enabled) const {
  // Disabled is tested first, so a disabled card does not show its error colour here.
  if (!enabled) return roleAlpha("onSurface", 97);
  if (error) return roleAlpha("error", 255);
  return selected ? roleAlpha("onSecondaryContainer", 255) : roleAlpha("onSurfaceVariant", 255);
}

QString CardRules::emojiRichText(const QString& text) const {
  // The qualified name reaches the free function, which this method's own name would otherwise
  // hide.
  return qor::kit::emojiRichText(text, Theme::instance()->emojiFamily());
}

bool CardRules::hasEmoji(const QString& text) const { return qor::kit::hasEmoji(text); }

QVariantMap CardRules::rowShape(int position, bool error) const {
  // Outside any group a row counts as a middle one.
  const bool top = position == 0 || position == 3;
  const bool bottom = position == 2 || position == 3;
  // A single row, position 3, is round at both ends and has no divider. An error removes the
  // divider from the other rows too.
  return {{QStringLiteral("top"), top ? 24 : 0},
          {QStringLiteral("bottom"), bottom ? 24 : 0},
          {QStringLiteral("divider"), !error && !bottom}};
}

// A lone row is both first and last, so it is tested before either. Two rows give 0 and 2, three
// give 0, 1 and 2.
int CardRules::sectionPosition(int index, int count) const {
  if (count == 1) return 3;
  if (index == count - 1) return 2;
  if (index == 0) return 0;
  return 1;
}

QString CardRules::themedSvg(const QString& svg, const QColor& secondaryContainer, const QColor& primary,
                             const QColor& surface, const QColor& outlineVariant) const {
  QString out = svg;
  // Exact, upper-case placeholders; the scheme's colours are opaque, so no alpha.
  const std::pair<const char*, QColor> table[] = {
      {"#E8DEF8", secondaryContainer}, {"#6750A4", primary}, {"#FDF7FF", surface}, {"#C4C7C5", outlineVariant}};
  // Replacements are written in lower case and matched by case, so a colour just inserted is never
  // taken for a later placeholder, even when it has the same value.
  for (const auto& [placeholder, color] : table)
    out.replace(QLatin1String(placeholder), color.name(QColor::HexRgb).toLower(), Qt::CaseSensitive);
  return out;
}

QString CardRules::themedSvgUrl(const QString& path, const QColor& secondaryContainer, const QColor& primary,
                                const QColor& surface, const QColor& outlineVariant) const {
  // QFile knows resources as ":/name", so only "qrc" is cut from "qrc:/name" and the colon stays.
  QFile f(path.startsWith(QLatin1String("qrc:")) ? path.mid(3) : path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QString svg = themedSvg(QString::fromUtf8(f.readAll()), secondaryContainer, primary, surface, outlineVariant);
  // Encoding matters for the "#" of the colours, which would otherwise begin a URL fragment and
  // cut the picture short. The encoded bytes are plain ASCII, so Latin-1 loses nothing. An
  // unreadable file has already returned an empty string.
  return QStringLiteral("data:image/svg+xml;utf8,") + QString::fromLatin1(QUrl::toPercentEncoding(svg));
}

}  // namespace qor::kit

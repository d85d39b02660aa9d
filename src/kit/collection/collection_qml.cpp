#include "kit/collection/collection_qml.h"

#include <algorithm>
#include <cmath>

#include <QKeyEvent>
#include <QMetaEnum>

#include "common/num_ext.h"
#include "kit/layout/grid_rules.h"

namespace qor::kit {

int GridRulesQml::columns(qreal width, qreal minCellWidth, int maxColumns) const {
  return gridColumns(width, minCellWidth, maxColumns);
}

qreal GridRulesQml::cellWidth(qreal width, int columns) const { return gridCellWidth(width, columns); }

int GridRulesQml::move(int index, int count, int columns, int key) const {
  if (key < Left || key > PreviousRow) return -1;
  return gridMove(index, count, columns, GridKey(key)).value_or(-1);
}

// ---------------------------------------------------------------------------

RowKeyNavigation::RowKeyNavigation(QObject* parent) : QObject(parent) {}

RowKeyNavigation::~RowKeyNavigation() {
  if (window_) window_->removeEventFilter(this);
}

void RowKeyNavigation::setView(QQuickItem* view) {
  if (view == view_) return;
  if (view_) disconnect(windowConnection_);
  view_ = view;
  follow(view ? view->window() : nullptr);
  if (view) windowConnection_ = connect(view, &QQuickItem::windowChanged, this, &RowKeyNavigation::follow);
  emit viewChanged();
}

void RowKeyNavigation::setColumns(int columns) {
  columns = std::max(1, columns);
  if (columns == columns_) return;
  columns_ = columns;
  emit columnsChanged();
}

void RowKeyNavigation::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  emit enabledChanged();
}

void RowKeyNavigation::setArrows(bool arrows) {
  if (arrows == arrows_) return;
  arrows_ = arrows;
  emit arrowsChanged();
}

void RowKeyNavigation::setTabByCell(bool byCell) {
  if (byCell == tabByCell_) return;
  tabByCell_ = byCell;
  emit tabByCellChanged();
}

void RowKeyNavigation::follow(QQuickWindow* window) {
  if (window == window_) return;
  if (window_) window_->removeEventFilter(this);
  window_ = window;
  if (window_) window_->installEventFilter(this);
}

bool RowKeyNavigation::inside(const QQuickItem* item) const {
  return item && view_ && (item == view_ || view_->isAncestorOf(item));
}

QQuickItem* RowKeyNavigation::delegateOf(QQuickItem* item) const {
  auto* content = view_->property("contentItem").value<QQuickItem*>();
  if (!content) return nullptr;
  QQuickItem* delegate = item;
  while (delegate && delegate->parentItem() != content) delegate = delegate->parentItem();
  return delegate;
}

int RowKeyNavigation::rowOf(QQuickItem* item) const {
  const int current = view_->property("currentIndex").toInt();
  QQuickItem* delegate = delegateOf(item);
  if (!delegate) return current;
  int index = -1;
  QMetaObject::invokeMethod(view_, "indexAt", Q_RETURN_ARG(int, index),
                            Q_ARG(qreal, delegate->x() + delegate->width() / 2),
                            Q_ARG(qreal, delegate->y() + delegate->height() / 2));
  return index >= 0 ? index : current;
}

void RowKeyNavigation::makeCurrent(int index, bool forward) {
  view_->setProperty("currentIndex", index);
  const QMetaObject* meta = view_->metaObject();
  const int modes = meta->indexOfEnumerator("PositionMode");
  const int contain = modes >= 0 ? meta->enumerator(modes).keyToValue("Contain") : -1;
  if (contain >= 0) QMetaObject::invokeMethod(view_, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, contain));
  const Qt::FocusReason reason = forward ? Qt::TabFocusReason : Qt::BacktabFocusReason;
  if (auto* item = view_->property("currentItem").value<QQuickItem*>()) {
    item->forceActiveFocus(reason);
    // Going back through the cells, a cell is entered at its end: its last control.
    if (QQuickItem* last = tabByCell_ && !forward ? tabControl(item, true) : nullptr) last->forceActiveFocus(reason);
  }
  // The view focused the new current row as it became current, for no reason it could
  // name; a control shows its keyboard focus only for a key's reason.
  QQuickItem* focused = window_ ? window_->activeFocusItem() : nullptr;
  if (focused && inside(focused) && focused->metaObject()->indexOfProperty("focusReason") >= 0)
    focused->setProperty("focusReason", static_cast<int>(reason));
  emit moved(index);
}

bool RowKeyNavigation::leave(bool forward) {
  QQuickItem* first = nullptr;
  QQuickItem* item = view_;
  while (true) {
    item = item->nextItemInFocusChain(forward);
    if (!item || item == view_ || item == first) return false;  // nothing outside the view takes focus
    if (!first) first = item;
    if (!inside(item)) {
      item->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return true;
    }
  }
}

QQuickItem* RowKeyNavigation::tabControl(QQuickItem* within, bool last) {
  if (!within || !within->isVisible()) return nullptr;
  QQuickItem* found = nullptr;
  const auto takes = [](QQuickItem* item) {
    return item->activeFocusOnTab() && item->isVisible() && item->isEnabled();
  };
  if (takes(within)) found = within;
  for (QQuickItem* item : within->findChildren<QQuickItem*>()) {
    if (!takes(item)) continue;
    if (!last && found) break;
    found = item;
  }
  return found;
}

bool RowKeyNavigation::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || watched != window_ || !enabled_ || !view_ || !view_->isVisible())
    return false;
  QQuickItem* focused = window_->activeFocusItem();
  if (!focused) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
  GridKey move{};
  bool tab = false;
  bool forward = true;
  if (key->key() == Qt::Key_Tab && mods == Qt::NoModifier) {
    move = GridKey::nextRow;
    tab = true;
  } else if ((key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Tab) && (mods & ~Qt::ShiftModifier) == 0) {
    move = GridKey::previousRow;
    tab = true;
    forward = false;
  } else if (arrows_ && mods == Qt::NoModifier && key->key() == Qt::Key_Left) {
    move = GridKey::left;
  } else if (arrows_ && mods == Qt::NoModifier && key->key() == Qt::Key_Right) {
    move = GridKey::right;
  } else if (arrows_ && mods == Qt::NoModifier && key->key() == Qt::Key_Up) {
    move = GridKey::up;
  } else if (arrows_ && mods == Qt::NoModifier && key->key() == Qt::Key_Down) {
    move = GridKey::down;
  } else {
    return false;
  }
  const int count = view_->property("count").toInt();
  const int current = view_->property("currentIndex").toInt();
  const int currentRow = current >= 0 && current < count ? current : 0;
  auto* header = view_->property("headerItem").value<QQuickItem*>();
  const auto inHeader = [&](QQuickItem* item) {
    return header && item && (item == header || header->isAncestorOf(item));
  };
  if (!inside(focused)) {
    if (!tab || count <= 0) return false;
    QQuickItem* next = focused->nextItemInFocusChain(forward);
    if (!inside(next)) return false;
    // A control in the list's header (a chart above the rows) comes first.
    if (QQuickItem* first = forward ? tabControl(header, false) : nullptr) {
      first->forceActiveFocus(Qt::TabFocusReason);
      return true;
    }
    // Tab coming in from outside lands on the current row, not on whichever row the
    // view happened to create first or last.
    makeCurrent(currentRow, forward);
    return true;
  }
  if (tab && inHeader(focused)) {
    if (!forward) return leave(false);
    if (count <= 0) return leave(true);
    makeCurrent(currentRow, true);
    return true;
  }
  if (tab) {
    // A control inside the focused row (a chip on a log line) comes before the next
    // row: Tab walks into it as it would anywhere else.
    QQuickItem* row = delegateOf(focused);
    QQuickItem* next = focused->nextItemInFocusChain(forward);
    if (row && next && next != focused && row->isAncestorOf(next)) return false;
  }
  const auto target = gridMove(rowOf(focused), count, tab && tabByCell_ ? 1 : columns_, move);
  if (target) {
    makeCurrent(*target, forward);
    return true;
  }
  // Shift+Tab before the first row goes back to the header's last control, if it has one.
  if (QQuickItem* last = tab && !forward ? tabControl(header, true) : nullptr) {
    last->forceActiveFocus(Qt::BacktabFocusReason);
    return true;
  }
  return tab && leave(forward);
}

// ---------------------------------------------------------------------------

namespace {

QString trimmedNumber(double v, int decimals) {
  QString text = QString::number(v, 'f', decimals);
  if (text.contains(u'.')) {
    while (text.endsWith(u'0')) text.chop(1);
    if (text.endsWith(u'.')) text.chop(1);
  }
  if (text == QStringLiteral("-0")) text = QStringLiteral("0");
  return text;
}

}  // namespace

BarChartState::BarChartState(QObject* parent) : QObject(parent) { rebuild(); }

void BarChartState::setValues(const QVariantList& values) {
  values_ = values;
  rebuild();
}

void BarChartState::setUnit(Unit unit) {
  if (unit == unit_) return;
  unit_ = unit;
  rebuild();
}

void BarChartState::setTargetTicks(int n) {
  n = std::max(1, n);
  if (n == targetTicks_) return;
  targetTicks_ = n;
  rebuild();
}

void BarChartState::setTitle(const QString& t) {
  if (t == title_) return;
  title_ = t;
  emit changed();
}

void BarChartState::setTotalLabel(const QString& t) {
  if (t == totalLabel_) return;
  totalLabel_ = t;
  emit changed();
}

QString BarChartState::format(qreal value) const {
  if (!std::isfinite(value)) value = 0;
  if (unit_ == Bytes) return NumExt::traffic(value).show();
  // Enough decimals for the axis step, and at least one for the bars' own values.
  const int stepDecimals = std::clamp(static_cast<int>(-std::floor(std::log10(scale_.step))), 0, 6);
  return trimmedNumber(value, std::max(1, stepDecimals));
}

QString BarChartState::barText(int index) const {
  if (index < 0 || index >= count()) return {};
  const QVariantMap bar = bars_[index].toMap();
  const QString label = bar.value(QStringLiteral("label")).toString();
  const QString text = bar.value(QStringLiteral("text")).toString();
  return label.isEmpty() ? text : label + u' ' + text;
}

QString BarChartState::summary() const {
  QStringList parts;
  if (!title_.isEmpty()) parts << title_;
  if (!bars_.isEmpty()) {
    parts << (totalLabel_.isEmpty() ? totalText_ : totalLabel_ + u' ' + totalText_);
    for (int i = 0; i < count(); ++i) parts << barText(i);
  }
  return parts.join(QStringLiteral(", "));
}

void BarChartState::rebuild() {
  struct Bar {
    QString label;
    double value;
  };
  std::vector<Bar> read;
  double largest = 0;
  double total = 0;
  for (const QVariant& v : values_) {
    const QVariantMap m = v.toMap();
    double value = m.value(QStringLiteral("value")).toDouble();
    if (!std::isfinite(value) || value < 0) value = 0;
    largest = std::max(largest, value);
    total += value;
    read.push_back({m.value(QStringLiteral("label")).toString(), value});
  }
  scale_ = barScale(largest, unit_ == Bytes ? BarUnit::bytes : BarUnit::number, targetTicks_);
  bars_.clear();
  for (const Bar& b : read) {
    bars_.push_back(QVariantMap{{QStringLiteral("label"), b.label},
                                {QStringLiteral("value"), b.value},
                                {QStringLiteral("fraction"), barFraction(b.value, scale_.max)},
                                {QStringLiteral("text"), format(b.value)}});
  }
  ticks_.clear();
  for (const double t : scale_.ticks) {
    ticks_.push_back(QVariantMap{{QStringLiteral("value"), t},
                                 {QStringLiteral("fraction"), t / scale_.max},
                                 {QStringLiteral("text"), format(t)}});
  }
  totalText_ = format(total);
  emit changed();
}

// ---------------------------------------------------------------------------

CarouselState::CarouselState(QObject* parent) : QObject(parent) {}

int CarouselState::stepIndex(int index, int count, int delta) {
  if (count <= 0) return 0;
  const long long next = (static_cast<long long>(index) + delta) % count;
  return static_cast<int>(next < 0 ? next + count : next);
}

void CarouselState::setCount(int n) {
  n = std::max(0, n);
  if (n == count_) return;
  const bool wasLooping = looping();
  count_ = n;
  const int clamped = std::clamp(current_, 0, std::max(0, n - 1));
  if (clamped != current_) {
    current_ = clamped;
    emit currentIndexChanged();
  }
  emit countChanged();
  sync(wasLooping != looping());
}

void CarouselState::setCurrentIndex(int index) {
  index = std::clamp(index, 0, std::max(0, count_ - 1));
  choose(index);
}

void CarouselState::setInterval(int ms) {
  ms = std::max(0, ms);
  if (ms == interval_) return;
  interval_ = ms;
  emit intervalChanged();
  sync(true);
}

void CarouselState::setHovered(bool on) {
  if (on == hovered_) return;
  hovered_ = on;
  emit pauseChanged();
  sync(false);
}

void CarouselState::setFocused(bool on) {
  if (on == focused_) return;
  focused_ = on;
  emit pauseChanged();
  sync(false);
}

void CarouselState::setShown(bool on) {
  if (on == shown_) return;
  shown_ = on;
  emit pauseChanged();
  sync(false);
}

void CarouselState::next() {
  if (looping()) choose(stepIndex(current_, count_, 1));
}

void CarouselState::previous() {
  if (looping()) choose(stepIndex(current_, count_, -1));
}

void CarouselState::select(int index) {
  if (index >= 0 && index < count_) choose(index);
}

QString CarouselState::dotName(int index) const { return QStringLiteral("%1/%2").arg(index + 1).arg(count_); }

void CarouselState::choose(int index) {
  if (index == current_) return;
  current_ = index;
  emit currentIndexChanged();
  sync(true);
}

void CarouselState::sync(bool restart) {
  const bool wasRunning = timer_.isActive();
  const bool run = interval_ > 0 && looping() && !paused();
  if (!run) {
    timer_.stop();
  } else if (!wasRunning || restart) {
    timer_.start(interval_, [this] {
      current_ = stepIndex(current_, count_, 1);
      emit currentIndexChanged();
      emit advanced();
    });
  }
  if (wasRunning != timer_.isActive()) emit runningChanged();
}

// ---------------------------------------------------------------------------

PullRefreshState::PullRefreshState(QObject* parent) : QObject(parent) {}

void PullRefreshState::setThreshold(qreal t) {
  if (!std::isfinite(t) || t < 1) t = 1;
  if (qFuzzyCompare(t, threshold_)) return;
  threshold_ = t;
  emit changed();
}

void PullRefreshState::setDistance(qreal d) {
  if (!std::isfinite(d) || d < 0) d = 0;
  if (qFuzzyCompare(d + 1, distance_ + 1)) return;
  distance_ = d;
  // A drop straight to nothing is the view putting the content back as the pointer
  // lets go (it may report that before the release): it keeps the decision.
  if (dragging_ && d > 0) armed_ = d >= threshold_;
  emit changed();
}

void PullRefreshState::setDragging(bool on) {
  if (on == dragging_) return;
  dragging_ = on;
  if (on) {
    armed_ = distance_ >= threshold_;
    emit changed();
    return;
  }
  const bool fire = armed_ && !refreshing_;
  armed_ = false;
  emit changed();
  if (fire) emit refresh();
}

void PullRefreshState::setRefreshing(bool on) {
  if (on == refreshing_) return;
  refreshing_ = on;
  emit changed();
}

qreal PullRefreshState::progress() const { return refreshing_ ? 1.0 : std::min<qreal>(1.0, distance_ / threshold_); }

bool PullRefreshState::request() {
  if (refreshing_) return false;
  emit refresh();
  return true;
}

}  // namespace qor::kit

#pragma once
// The rules of the kit's collections as QML sees them: the grid's columns and key
// moves, the row-wise Tab of virtualised lists, the bar chart's axis and texts, the
// carousel's clock and the pull-to-refresh gesture.

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "base/clock.h"
#include "kit/chart/bar_scale.h"

namespace qor::kit {

class GridRulesQml : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(KitGridRules)
  QML_SINGLETON
 public:
  enum Key { Left, Right, Up, Down, NextRow, PreviousRow };
  Q_ENUM(Key)
  using QObject::QObject;
  Q_INVOKABLE int columns(qreal width, qreal minCellWidth, int maxColumns) const;
  Q_INVOKABLE qreal cellWidth(qreal width, int columns) const;
  // The index the key makes current, or -1 when it leaves the grid.
  Q_INVOKABLE int move(int index, int count, int columns, int key) const;
};

// Keys of a virtualised list or grid (a ListView or GridView): Tab and Shift+Tab go
// to the next or previous row, creating and scrolling to it when it is off screen,
// and past the last or first row leave the view for the item after or before it in
// the Tab chain; with `arrows` the arrow keys move by the grid rule too, and pass on
// at the edges (so the page's traversal moves on). The row moved from is the one
// holding focus (a pressed row need not be current yet); Tab from outside comes in
// on the current row.
// With `tabByCell` Tab and Shift+Tab go through every cell of a grid in order instead
// of by rows (for cells that hold controls of their own, each of which Tab must
// reach): Shift+Tab comes into a cell on its last control.
//
// The keys are taken at the window, before the focused item: the rows' own controls
// would otherwise move focus in the order the view happened to create them.
class RowKeyNavigation : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged)
  Q_PROPERTY(int columns READ columns WRITE setColumns NOTIFY columnsChanged)
  Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
  Q_PROPERTY(bool arrows READ arrows WRITE setArrows NOTIFY arrowsChanged)
  Q_PROPERTY(bool tabByCell READ tabByCell WRITE setTabByCell NOTIFY tabByCellChanged)
 public:
  explicit RowKeyNavigation(QObject* parent = nullptr);
  ~RowKeyNavigation() override;
  QQuickItem* view() const { return view_; }
  void setView(QQuickItem* view);
  int columns() const { return columns_; }
  void setColumns(int columns);
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool arrows() const { return arrows_; }
  void setArrows(bool arrows);
  bool tabByCell() const { return tabByCell_; }
  void setTabByCell(bool byCell);

  bool eventFilter(QObject* watched, QEvent* event) override;

 signals:
  void viewChanged();
  void columnsChanged();
  void enabledChanged();
  void arrowsChanged();
  void tabByCellChanged();
  // The key made `index` current.
  void moved(int index);

 private:
  void follow(QQuickWindow* window);
  bool inside(const QQuickItem* item) const;
  int rowOf(QQuickItem* item) const;
  // The row's delegate the item lies in, or none.
  QQuickItem* delegateOf(QQuickItem* item) const;
  // The first or last control that takes Tab in `within` (itself included), or none.
  static QQuickItem* tabControl(QQuickItem* within, bool last);
  void makeCurrent(int index, bool forward);
  bool leave(bool forward);

  QPointer<QQuickItem> view_;
  QPointer<QQuickWindow> window_;
  QMetaObject::Connection windowConnection_;
  int columns_ = 1;
  bool enabled_ = true;
  bool arrows_ = true;
  bool tabByCell_ = false;
};

// The bar chart's numbers: bars as fractions of a round top, tick labels, the value
// texts and the summary a screen reader reads.
class BarChartState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // [{label, value}], in the order drawn.
  Q_PROPERTY(QVariantList values READ values WRITE setValues NOTIFY changed)
  Q_PROPERTY(Unit unit READ unit WRITE setUnit NOTIFY changed)
  Q_PROPERTY(int targetTicks READ targetTicks WRITE setTargetTicks NOTIFY changed)
  // The words of the summary, from the view's localisation: the chart's title and
  // the word before the sum.
  Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
  Q_PROPERTY(QString totalLabel READ totalLabel WRITE setTotalLabel NOTIFY changed)
  // [{label, value, fraction, text}].
  Q_PROPERTY(QVariantList bars READ bars NOTIFY changed)
  // [{value, fraction, text}] from 0 up to the top.
  Q_PROPERTY(QVariantList ticks READ ticks NOTIFY changed)
  Q_PROPERTY(qreal max READ max NOTIFY changed)
  Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
  Q_PROPERTY(QString summary READ summary NOTIFY changed)
  Q_PROPERTY(int count READ count NOTIFY changed)
 public:
  enum Unit { Number, Bytes };
  Q_ENUM(Unit)
  explicit BarChartState(QObject* parent = nullptr);

  QVariantList values() const { return values_; }
  void setValues(const QVariantList& values);
  Unit unit() const { return unit_; }
  void setUnit(Unit unit);
  int targetTicks() const { return targetTicks_; }
  void setTargetTicks(int n);
  QString title() const { return title_; }
  void setTitle(const QString& t);
  QString totalLabel() const { return totalLabel_; }
  void setTotalLabel(const QString& t);

  QVariantList bars() const { return bars_; }
  QVariantList ticks() const { return ticks_; }
  qreal max() const { return scale_.max; }
  QString totalText() const { return totalText_; }
  QString summary() const;
  int count() const { return static_cast<int>(bars_.size()); }

  Q_INVOKABLE QString format(qreal value) const;
  // "label value" of bar i, for its tooltip and accessible name.
  Q_INVOKABLE QString barText(int index) const;

 signals:
  void changed();

 private:
  void rebuild();
  QVariantList values_;
  Unit unit_ = Number;
  int targetTicks_ = 4;
  QString title_, totalLabel_;
  BarScale scale_;
  QVariantList bars_, ticks_;
  QString totalText_;
};

// The carousel's clock: every `interval` ms the next page, on the installed clock,
// while it has more than one page and is neither hovered, focused nor hidden. A page
// chosen by the user (swipe, key, dot) starts the interval again. With one page
// there is nothing to loop or advance.
class CarouselState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int count READ count WRITE setCount NOTIFY countChanged)
  Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)
  // Milliseconds between automatic steps; 0 turns them off.
  Q_PROPERTY(int interval READ interval WRITE setInterval NOTIFY intervalChanged)
  Q_PROPERTY(bool hovered READ hovered WRITE setHovered NOTIFY pauseChanged)
  Q_PROPERTY(bool focused READ focused WRITE setFocused NOTIFY pauseChanged)
  Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY pauseChanged)
  Q_PROPERTY(bool paused READ paused NOTIFY pauseChanged)
  // More than one page: it loops, advances and shows its dots.
  Q_PROPERTY(bool looping READ looping NOTIFY countChanged)
  Q_PROPERTY(bool running READ running NOTIFY runningChanged)
 public:
  static constexpr int kDefaultIntervalMs = 5000;
  explicit CarouselState(QObject* parent = nullptr);

  // The page `delta` steps from `index`, wrapping around; 0 with no pages.
  static int stepIndex(int index, int count, int delta);

  int count() const { return count_; }
  void setCount(int n);
  int currentIndex() const { return current_; }
  // A page chosen from outside (a swipe that settled): the interval starts again.
  void setCurrentIndex(int index);
  int interval() const { return interval_; }
  void setInterval(int ms);
  bool hovered() const { return hovered_; }
  void setHovered(bool on);
  bool focused() const { return focused_; }
  void setFocused(bool on);
  bool shown() const { return shown_; }
  void setShown(bool on);
  bool paused() const { return hovered_ || focused_ || !shown_; }
  bool looping() const { return count_ > 1; }
  bool running() const { return timer_.isActive(); }

  Q_INVOKABLE void next();
  Q_INVOKABLE void previous();
  Q_INVOKABLE void select(int index);
  // The accessible name of dot i: "2/5".
  Q_INVOKABLE QString dotName(int index) const;

 signals:
  void countChanged();
  void currentIndexChanged();
  void intervalChanged();
  void pauseChanged();
  void runningChanged();
  // The clock moved to the next page.
  void advanced();

 private:
  void choose(int index);
  void sync(bool restart);
  int count_ = 0;
  int current_ = 0;
  int interval_ = kDefaultIntervalMs;
  bool hovered_ = false, focused_ = false, shown_ = true;
  ClockTimer timer_;
};

// Pull to refresh. The view reports how far its content is pulled past the top and
// whether the pointer still holds it; letting go past `threshold` asks for a
// refresh, once, unless one is running. Pulling back under the threshold before
// letting go cancels it. The keyboard and assistive technology ask with request().
class PullRefreshState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(qreal threshold READ threshold WRITE setThreshold NOTIFY changed)
  Q_PROPERTY(qreal distance READ distance WRITE setDistance NOTIFY changed)
  Q_PROPERTY(bool dragging READ dragging WRITE setDragging NOTIFY changed)
  // The caller's refresh is running (bind it to the list's loading).
  Q_PROPERTY(bool refreshing READ refreshing WRITE setRefreshing NOTIFY changed)
  // How far towards the threshold the pull is: 0 to 1.
  Q_PROPERTY(qreal progress READ progress NOTIFY changed)
  // Letting go now refreshes.
  Q_PROPERTY(bool armed READ armed NOTIFY changed)
 public:
  static constexpr qreal kDefaultThreshold = 64;
  explicit PullRefreshState(QObject* parent = nullptr);

  qreal threshold() const { return threshold_; }
  void setThreshold(qreal t);
  qreal distance() const { return distance_; }
  void setDistance(qreal d);
  bool dragging() const { return dragging_; }
  void setDragging(bool on);
  bool refreshing() const { return refreshing_; }
  void setRefreshing(bool on);
  qreal progress() const;
  bool armed() const { return armed_ && !refreshing_; }

  // False (and nothing happens) while a refresh runs.
  Q_INVOKABLE bool request();

 signals:
  void changed();
  void refresh();

 private:
  qreal threshold_ = kDefaultThreshold;
  qreal distance_ = 0;
  bool dragging_ = false;
  bool refreshing_ = false;
  bool armed_ = false;
};

}  // namespace qor::kit

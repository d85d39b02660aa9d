#pragma once
// The logs page's rows: the in-app log as the page last took it, each row keyed by
// a sequence number of its own (entries of one second share their stamp). The store
// is followed through a 300 ms window: a burst of entries gives one update at the
// end of the window, applied as rows dropped at the front and rows added at the end,
// never as a new list. Level chips and a typed query narrow what is shown. The rows
// are the model's `rows` object.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

#include <QColor>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "common/debouncer.h"
#include "models/fixed_list.h"
#include "models/runtime.h"
#include "state/cell.h"
#include "view/page_model.h"
#include "views/page_rows.h"

namespace qor::state {
class Container;
}

namespace qor::views {

namespace logs {
inline constexpr std::int64_t kThrottleMs = 300;
// LogsState's filter for one entry: kept when every keyword is the entry's level
// name and the lower-cased query (not trimmed) is in the lower-cased payload or level name.
bool matches(const Log& log, const QStringList& keywords, const QString& query);
// The level's colour; fully transparent for info, whose text keeps the theme's
// colour. An invalid QColor would reach QML as opaque black.
QColor levelColor(LogLevel level);
// Whether the level's badge text takes the plain on-surface colour: the level has no
// colour, or its colour is light (relative luminance above 0.5).
bool badgeTextPlain(LogLevel level);
}  // namespace logs

class LogsModel : public qor::view::PageModel {
  Q_OBJECT
  QML_ELEMENT
  // The entries shown: seq, level, payload (masked), dateTime, levelColor, badgePlain.
  Q_PROPERTY(QAbstractItemModel* rows READ rows CONSTANT)
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY filterChanged)
  Q_PROPERTY(QStringList keywords READ keywords WRITE setKeywords NOTIFY filterChanged)
  // Follow new entries at the end of the list.
  Q_PROPERTY(bool autoScrollToEnd READ autoScrollToEnd WRITE setAutoScrollToEnd NOTIFY autoScrollToEndChanged)
  Q_PROPERTY(int count READ count NOTIFY countChanged)
  // How many times the rows followed the store (one per throttle window at most).
  Q_PROPERTY(int updates READ updates NOTIFY updated)

 public:
  enum Role { SeqRole = Qt::UserRole + 1, LevelRole, PayloadRole, DateTimeRole, ColorRole, BadgePlainRole };

  explicit LogsModel(QObject* parent = nullptr);
  explicit LogsModel(state::Container* container, QObject* parent = nullptr);
  ~LogsModel() override;

  QAbstractItemModel* rows() { return &rows_; }
  int count() const;

  QString query() const { return query_; }
  void setQuery(const QString& query);
  QStringList keywords() const { return keywords_; }
  void setKeywords(const QStringList& keywords);
  bool autoScrollToEnd() const { return autoScrollToEnd_; }
  void setAutoScrollToEnd(bool on);
  int updates() const { return updates_; }

  Q_INVOKABLE bool addKeyword(const QString& keyword);
  // Every entry of the store, masked, to a file the user picks; "Export Success"
  // when it was saved.
  Q_INVOKABLE void exportLogs();

 signals:
  void filterChanged();
  void autoScrollToEndChanged();
  void countChanged();
  void updated();

 private:
  bool narrowed() const { return !keywords_.isEmpty() || !query_.isEmpty(); }
  // The store's entry a row key stands for.
  const Log& entryOf(std::uint64_t key) const { return (*entries_)[std::size_t(key - firstKey_)]; }
  std::uint64_t keyOfRow(int row) const;
  QVariant cell(int row, int role) const;
  void watchStore();
  void storeChanged(const std::shared_ptr<FixedList<Log>>& next);
  void follow();
  void refilter();

  // The store's snapshot the rows read in place, and the key of its first entry.
  std::shared_ptr<FixedList<Log>> entries_;
  std::uint64_t firstKey_ = 1;
  // Entries at its front that are no longer rows (only while a follow drops them).
  std::size_t gone_ = 0;
  // While a chip or a query narrows the list: the keys of the entries shown.
  std::optional<std::deque<std::uint64_t>> shown_;
  std::shared_ptr<FixedList<Log>> pending_;
  QString query_;
  QStringList keywords_;
  bool autoScrollToEnd_ = true;
  int updates_ = 0;
  Throttler throttler_;
  state::Subscription watch_;
  PageRows rows_{{{SeqRole, "seq"},
                  {LevelRole, "level"},
                  {PayloadRole, "payload"},
                  {DateTimeRole, "dateTime"},
                  {ColorRole, "levelColor"},
                  {BadgePlainRole, "badgePlain"}},
                 [this] { return count(); },
                 [this](int row, int role) { return cell(row, role); }};
};

}  // namespace qor::views
